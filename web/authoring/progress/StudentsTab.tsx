import type { Course } from '../../core/contract/courses';
import { EmptyPanel } from '../../core/kit';

/** The course's learners and how far each has come. */
export function StudentsTab({ course }: { course: Course }) {
  void course;
  return <EmptyPanel title="Học viên" description="Phần theo dõi học viên đang được xây dựng." />;
}
