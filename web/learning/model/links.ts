// Page addresses of the learner screens (ids encoded as one segment each).
const seg = encodeURIComponent;

export const learnPath = (courseId: string, lectureId?: string | null): string =>
  lectureId ? `/learn/${seg(courseId)}/lectures/${seg(lectureId)}` : `/learn/${seg(courseId)}`;

export const catalogPath = (courseId: string, lectureId?: string | null): string =>
  lectureId ? `/courses/${seg(courseId)}/lectures/${seg(lectureId)}` : `/courses/${seg(courseId)}`;
