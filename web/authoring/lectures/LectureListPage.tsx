import { EmptyPanel, PageContainer, PageHeader } from '../../core/kit';

/** Every lecture the caller may edit, across courses. */
export function LectureListPage() {
  return (
    <PageContainer>
      <PageHeader title="Bài giảng" />
      <EmptyPanel title="Bài giảng" description="Phần này đang được xây dựng." />
    </PageContainer>
  );
}
