// The stand-in's classes: one list per database, shared by the class routes and the CSV import,
// with the content each class opens to its members.
import type { Database } from '../store/database.js';

export type ClassContentKind = 'course' | 'chapter' | 'lecture' | 'test';

export interface ClassContentRecord {
  id: string;
  kind: ClassContentKind;
  /** The course, chapter, lecture or test id. */
  contentId: string;
  isRequired: boolean;
  createdAt: number;
}

export interface StudyClassRecord {
  id: string;
  orgId: string;
  code: string | null;
  name: string;
  status: 'draft' | 'published';
  isPublic: boolean;
  startDate: string | null;
  endDate: string | null;
  /** A course named by an import row; it becomes the class's first content. */
  courseId: string | null;
  teacherId: string | null;
  memberIds: string[];
  /** Absent on classes an import made until they are first read. */
  contents?: ClassContentRecord[];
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

/** A class of the organization, or undefined for any other id. */
export function classInOrg(
  db: Database,
  orgId: string,
  classId: string,
): StudyClassRecord | undefined {
  return classesOf(db).find((c) => c.id === classId && c.orgId === orgId);
}

/** Who a class audience reaches: its members, or undefined when the class is not the org's. */
export function classMemberIds(db: Database, orgId: string, classId: string): string[] | undefined {
  const found = classInOrg(db, orgId, classId);
  return found ? [...found.memberIds] : undefined;
}

/** The class's contents, the import's course among them. */
export function contentsOf(record: StudyClassRecord): ClassContentRecord[] {
  if (!record.contents) {
    record.contents =
      record.courseId === null
        ? []
        : [
            {
              id: `${record.id}:course:${record.courseId}`,
              kind: 'course',
              contentId: record.courseId,
              isRequired: false,
              createdAt: record.createdAt,
            },
          ];
  }
  return record.contents;
}

/** Codes are unique in an organization regardless of case. */
export function codeTaken(db: Database, orgId: string, code: string, exceptId?: string): boolean {
  const key = code.toLowerCase();
  return classesOf(db).some(
    (c) => c.orgId === orgId && c.id !== exceptId && c.code?.toLowerCase() === key,
  );
}

/** The first free "L001"-style code of the organization. */
export function nextClassCode(db: Database, orgId: string): string {
  for (let n = 1; ; n += 1) {
    const code = `L${String(n).padStart(3, '0')}`;
    if (!codeTaken(db, orgId, code)) return code;
  }
}
