import { Construction } from 'lucide-react';
import { PageContainer, PageHeader } from '../kit/Page';
import { EmptyPanel } from '../kit/panels';

/** Stands in for a screen that a later piece of work delivers. */
export function NotBuiltYetPanel({ title }: { title: string }) {
  return (
    <PageContainer>
      <PageHeader title={title} />
      <EmptyPanel
        icon={Construction}
        title="Đang được xây dựng"
        description="Màn hình này chưa có trong phiên bản hiện tại."
        className="py-16"
      />
    </PageContainer>
  );
}

const NEXT_PHASE = 'Phase 3 (backend v2)';

function PhasePlaceholder({ title }: { title: string }) {
  return (
    <PageContainer>
      <PageHeader title={title} />
      <EmptyPanel
        icon={Construction}
        title="Đang được xây dựng"
        description={`Màn hình này sẽ hoàn thiện ở ${NEXT_PHASE}.`}
        className="py-16"
      />
    </PageContainer>
  );
}

export function ProgressPlaceholder() {
  return <PhasePlaceholder title="Tiến độ học tập" />;
}

export function RedeemPlaceholder() {
  return <PhasePlaceholder title="Nhập mã truy cập" />;
}
