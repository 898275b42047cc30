import { EmptyPanel, PageContainer, PageHeader } from '../../core/kit';
import { AutomaticNotifications } from './AutomaticNotifications';
import { useSender } from './sender';

export function AutomaticNotificationsPage() {
  const sender = useSender();
  // The switches belong to an organization's owner, or to the platform outside any organization.
  const allowed = sender.kind === 'owner' || sender.kind === 'platform';
  return (
    <PageContainer width="narrow">
      <PageHeader
        title="Thông báo tự động"
        description={
          sender.kind === 'platform'
            ? 'Các thông báo nền tảng tự gửi khi có sự kiện.'
            : 'Các thông báo tổ chức tự gửi khi có sự kiện.'
        }
      />
      {allowed ? (
        <AutomaticNotifications />
      ) : (
        <EmptyPanel
          title="Chỉ chủ tổ chức thay đổi được mục này"
          description="Liên hệ chủ tổ chức nếu bạn cần bật hoặc tắt một thông báo tự động."
        />
      )}
    </PageContainer>
  );
}
