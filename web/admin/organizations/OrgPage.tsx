import { Navigate } from 'react-router';
import { PageContainer, PageHeader } from '../../core/kit';
import { OrgView, useOrgViewKind } from './OrgView';

/** The workspace's organization screen; only its administrator and teachers have one. */
export function OrgPage() {
  const { kind, name, role } = useOrgViewKind();
  if (!kind) return <Navigate to="/" replace />;
  return (
    <PageContainer>
      <PageHeader
        title="Quản lý tổ chức"
        description={`Bạn đang làm việc trong tổ chức "${name}" với vai trò ${role === 'admin' ? 'quản trị viên' : 'giảng viên'}.`}
      />
      <OrgView />
    </PageContainer>
  );
}
