// Learner-side records as the service sends them: the shapes are the service contract's.
import type { z } from 'zod/mini';
import type * as catalog from '../../core/contract/catalog';
import type * as learning from '../../core/contract/learning';

export type Enrollment = z.infer<typeof learning.enrollment>;
export type ProgressCounts = z.infer<typeof learning.progressCounts>;
export type CourseProgressSummary = z.infer<typeof learning.courseProgressSummary>;
export type ItemKind = z.infer<typeof learning.itemKind>;
export type LockRequirement = z.infer<typeof learning.lockRequirement>;
export type LockReason = z.infer<typeof learning.lockReason>;
export type ItemLock = z.infer<typeof learning.itemLock>;
export type CurriculumItem = z.infer<typeof learning.curriculumItem>;
export type CurriculumLecture = z.infer<typeof learning.curriculumLecture>;
export type CurriculumChapter = z.infer<typeof learning.curriculumChapter>;
export type LearnerCurriculum = z.infer<typeof learning.learnerCurriculum>;
export type LectureItem = z.infer<typeof learning.lectureItem>;
export type LearnerLecture = z.infer<typeof learning.learnerLecture>;

export type CatalogItem = z.infer<typeof catalog.catalogItem>;
export type CatalogCourse = z.infer<typeof catalog.catalogCourse>;
export type CatalogLecture = z.infer<typeof catalog.catalogLecture>;
export type CatalogChapter = z.infer<typeof catalog.catalogChapter>;
export type CatalogCourseDetail = z.infer<typeof catalog.catalogCourseDetail>;
export type CatalogTag = z.infer<typeof catalog.catalogTag>;
