import { EmptyPanel, PageContainer, PageHeader } from '../../core/kit';

export function ReportsPage() {
  return (
    <PageContainer>
      <PageHeader title="Báo cáo tự tạo" />
      <EmptyPanel title="Báo cáo tự tạo" description="Phần này đang được xây dựng." />
    </PageContainer>
  );
}
