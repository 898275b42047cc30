import { EmptyPanel, PageContainer, PageHeader, Panel } from '../../core/kit';
import { BroadcastForm } from './BroadcastForm';
import { SentList } from './SentList';
import { useSender, type Sender } from './sender';

function descriptionOf(sender: Sender): string {
  switch (sender.kind) {
    case 'owner':
      return sender.orgName
        ? `Gửi tới học viên hoặc giảng viên của tổ chức “${sender.orgName}”.`
        : 'Gửi tới học viên hoặc giảng viên của tổ chức hiện tại.';
    case 'teacher':
      return 'Gửi tới học viên hoặc giảng viên của một tổ chức bạn đang giảng dạy.';
    case 'platform':
      return 'Gửi tới mọi tài khoản trên nền tảng, các quản trị viên, hoặc học viên và giảng viên của một tổ chức.';
    default:
      return '';
  }
}

export function BroadcastPage() {
  const sender = useSender();
  return (
    <PageContainer width="narrow">
      <PageHeader title="Gửi thông báo" description={descriptionOf(sender)} />
      {sender.kind === null ? (
        <EmptyPanel
          title="Bạn không gửi thông báo ở không gian này"
          description="Chỉ chủ tổ chức, giảng viên và quản trị viên nền tảng gửi được thông báo."
        />
      ) : (
        <>
          <Panel>
            {sender.kind === 'platform' ? (
              <BroadcastForm scope="platform" allowOrgChoice />
            ) : sender.kind === 'teacher' ? (
              <BroadcastForm scope="org" teachingOrgs={sender.teachingOrgs} />
            ) : (
              <BroadcastForm scope="org" />
            )}
          </Panel>
          <SentList title={sender.kind === 'platform' ? 'Đã gửi' : 'Đã gửi trong tổ chức'} />
        </>
      )}
    </PageContainer>
  );
}
