import type { Course } from '../../core/contract/courses';
import { EmptyPanel } from '../../core/kit';

/** The course's unlock rules, previewed on its learners before they are saved. */
export function UnlockTab({ course }: { course: Course }) {
  void course;
  return <EmptyPanel title="Mở khoá" description="Phần điều kiện mở khoá đang được xây dựng." />;
}
