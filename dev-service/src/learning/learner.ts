import type { OrgMembership } from '../auth/identity.js';
import type { ServiceContext } from '../context.js';
import { contentLocked, forbidden, notFound, ServiceError } from '../http/errors.js';
import type { Caller } from '../http/guards.js';
import type { Enrollment, MediaAsset } from '../store/learning-types.js';
import { COURSE_MESSAGES, courseAccess, type CourseAccess } from './access.js';
import { vietnamDate } from './dates.js';
import { evaluateCourse, type CourseEvaluation } from './unlock.js';
import { mediaAddress, type MediaAddress } from './views.js';

export interface LearnerCourse {
  access: CourseAccess;
  evaluation: CourseEvaluation;
}

/** Learner-side lookups shared by the learning, media and quiz routes. */
export class Learner {
  readonly media: MediaAddress;

  constructor(private readonly ctx: ServiceContext) {
    this.media = mediaAddress(ctx.config.mediaCdnHost);
  }

  today(): string {
    return vietnamDate(this.ctx.clock.now());
  }

  course(caller: Caller & { org: OrgMembership }, courseId: string): LearnerCourse {
    const access = courseAccess(
      this.ctx.db.learning,
      caller.org,
      caller.user.id,
      courseId,
      this.today(),
    );
    return { access, evaluation: evaluateCourse(this.ctx.db.learning, access, caller.user.id) };
  }

  /** The caller's own enrollment and the course it belongs to; anyone else's is not found. */
  enrollment(
    caller: Caller & { org: OrgMembership },
    enrollmentId: string,
  ): LearnerCourse & { enrollment: Enrollment } {
    const enrollment = this.ctx.db.learning.enrollments.find((e) => e.id === enrollmentId);
    if (!enrollment || enrollment.userId !== caller.user.id) {
      throw notFound('Enrollment not found');
    }
    return { enrollment, ...this.course(caller, enrollment.courseId) };
  }

  /**
   * A media entry the caller may play or read: staff of its organization, or
   * a learner for whom some item showing it is open now or whose attempt shows it.
   */
  mediaFor(caller: Caller & { org: OrgMembership }, mediaId: string): MediaAsset {
    const { learning } = this.ctx.db;
    const asset = learning.media.get(mediaId);
    if (!asset || asset.orgId !== caller.org.orgId) throw notFound('Media not found');
    if (caller.org.role === 'admin' || caller.org.role === 'teacher') return asset;
    // Attachments of the questions handed to the learner in an attempt.
    const { exams } = this.ctx.db;
    const inAttempt = [...exams.attempts.values()].some(
      (a) =>
        a.userId === caller.user.id &&
        a.questionIds.some((id) =>
          exams.questions.get(id)?.media.some((m) => m.mediaId === mediaId),
        ),
    );
    if (inAttempt) return asset;

    const courseIds = new Set(
      [...learning.items.values()]
        .filter((item) => item.mediaId === mediaId)
        .map((item) => learning.lectures.get(item.lectureId)?.courseId)
        .filter((id): id is string => id !== undefined),
    );
    let refusal: ServiceError = forbidden(COURSE_MESSAGES.notEnrolled);
    for (const courseId of courseIds) {
      let evaluation: CourseEvaluation;
      try {
        evaluation = this.course(caller, courseId).evaluation;
      } catch (error) {
        if (error instanceof ServiceError) continue;
        throw error;
      }
      const showing = evaluation.lectures.flatMap((l) =>
        l.items.filter((s) => s.item.mediaId === mediaId),
      );
      if (showing.some((s) => s.open)) return asset;
      if (showing.length > 0) refusal = contentLocked();
    }
    throw refusal;
  }
}
