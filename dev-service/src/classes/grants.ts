// A published class opens its courses, chapters and lectures to its members as enrollments of
// their own, so the learner's side reads them like any other grant. They follow the class: a
// draft or deleted class, a removed member or removed content revokes them, publishing again
// (or adding back) reopens the same grants, and their term is the class's period.
import { newId } from '../security/tokens.js';
import type { Database } from '../store/database.js';
import type { Enrollment, EnrollmentResource } from '../store/learning-types.js';
import { contentsOf, type StudyClassRecord } from '../imports/classes.js';

const classOfGrant = new WeakMap<Enrollment, string>();

/** The class a grant came from, if it came from one. */
export const grantClassId = (enrollment: Enrollment): string | undefined =>
  classOfGrant.get(enrollment);

interface Wanted {
  userId: string;
  courseId: string;
  resourceType: EnrollmentResource;
  resourceId: string;
}

const keyOf = (g: { userId: string; resourceType: string; resourceId: string }) =>
  `${g.userId}:${g.resourceType}:${g.resourceId}`;

/** What the class should open right now: nothing unless it is published. */
function wantedGrants(db: Database, record: StudyClassRecord, deleted: boolean): Wanted[] {
  if (deleted || record.status !== 'published') return [];
  const store = db.learning;
  const resources: Omit<Wanted, 'userId'>[] = [];
  for (const content of contentsOf(record)) {
    if (content.kind === 'course') {
      const course = store.courses.get(content.contentId);
      if (course && course.deletedAt === null) {
        resources.push({ courseId: course.id, resourceType: 'course', resourceId: course.id });
      }
    } else if (content.kind === 'chapter') {
      const chapter = store.chapters.get(content.contentId);
      if (chapter) {
        resources.push({
          courseId: chapter.courseId,
          resourceType: 'chapter',
          resourceId: chapter.id,
        });
      }
    } else if (content.kind === 'lecture') {
      const lecture = store.lectures.get(content.contentId);
      if (lecture) {
        resources.push({
          courseId: lecture.courseId,
          resourceType: 'lecture',
          resourceId: lecture.id,
        });
      }
    }
  }
  return record.memberIds.flatMap((userId) => {
    const membership = db.membership(userId, record.orgId);
    if (!membership?.active || membership.role !== 'student') return [];
    return resources.map((resource) => ({ ...resource, userId }));
  });
}

/** Brings the class's grants in line with its status, members, contents and period. */
export function syncClassGrants(
  db: Database,
  record: StudyClassRecord,
  now: number,
  options: { deleted?: boolean } = {},
): void {
  const enrollments = db.learning.enrollments;
  const existing = new Map<string, Enrollment>();
  for (const enrollment of enrollments) {
    if (classOfGrant.get(enrollment) === record.id) existing.set(keyOf(enrollment), enrollment);
  }
  const wanted = wantedGrants(db, record, options.deleted === true);
  const wantedKeys = new Set<string>();
  for (const grant of wanted) {
    const key = keyOf(grant);
    wantedKeys.add(key);
    const found = existing.get(key);
    if (found) {
      found.status = 'active';
      found.termStart = record.startDate;
      found.termEnd = record.endDate;
      continue;
    }
    const enrollment: Enrollment = {
      id: newId(),
      userId: grant.userId,
      orgId: record.orgId,
      courseId: grant.courseId,
      resourceType: grant.resourceType,
      resourceId: grant.resourceId,
      type: 'granted',
      status: 'active',
      termStart: record.startDate,
      termEnd: record.endDate,
      createdAt: now,
    };
    classOfGrant.set(enrollment, record.id);
    enrollments.push(enrollment);
  }
  for (const [key, enrollment] of existing) {
    if (!wantedKeys.has(key)) enrollment.status = 'revoked';
  }
}
