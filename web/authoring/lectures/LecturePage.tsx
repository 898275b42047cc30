import { EmptyPanel, PageContainer, PageHeader } from '../../core/kit';

/** One lecture: its details, tags and ordered items. */
export function LecturePage() {
  return (
    <PageContainer>
      <PageHeader title="Bài giảng" />
      <EmptyPanel title="Bài giảng" description="Phần này đang được xây dựng." />
    </PageContainer>
  );
}
