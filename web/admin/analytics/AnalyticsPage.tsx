import { EmptyPanel, PageContainer, PageHeader } from '../../core/kit';

export function AnalyticsPage() {
  return (
    <PageContainer>
      <PageHeader title="Thống kê" />
      <EmptyPanel title="Thống kê" description="Phần này đang được xây dựng." />
    </PageContainer>
  );
}
