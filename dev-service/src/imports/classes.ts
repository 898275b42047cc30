// Classes created by imports. The stand-in's store has no classes yet, so they are kept beside the
// database, one list per database, until the class screens give them a home of their own.
import type { Database } from '../store/database.js';

export interface StudyClassRecord {
  id: string;
  orgId: string;
  code: string | null;
  name: string;
  status: 'draft' | 'published';
  isPublic: boolean;
  startDate: string | null;
  endDate: string | null;
  courseId: string | null;
  teacherId: string | null;
  memberIds: string[];
  createdAt: number;
}

const byDatabase = new WeakMap<Database, StudyClassRecord[]>();

export function classesOf(db: Database): StudyClassRecord[] {
  let list = byDatabase.get(db);
  if (!list) {
    list = [];
    byDatabase.set(db, list);
  }
  return list;
}
