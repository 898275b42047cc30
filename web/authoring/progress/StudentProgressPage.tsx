import { EmptyPanel, PageContainer, PageHeader } from '../../core/kit';

/** One learner's way through one course, with the teacher's helping hand. */
export function StudentProgressPage() {
  return (
    <PageContainer>
      <PageHeader title="Tiến độ học viên" />
      <EmptyPanel title="Tiến độ học viên" description="Phần này đang được xây dựng." />
    </PageContainer>
  );
}
