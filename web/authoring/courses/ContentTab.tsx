import type { Course } from '../../core/contract/courses';
import { EmptyPanel } from '../../core/kit';

/** Chapters and lectures of one course: create, edit, delete and reorder. */
export function ContentTab({ course }: { course: Course }) {
  void course;
  return (
    <EmptyPanel title="Nội dung" description="Phần soạn chương và bài giảng đang được xây dựng." />
  );
}
