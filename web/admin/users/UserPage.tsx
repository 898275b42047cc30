import { useState, type ReactNode } from 'react';
import { useNavigate, useParams } from 'react-router';
import { useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import { Building2, ClipboardList, GraduationCap } from 'lucide-react';
import { errorMessage } from '../../core/api';
import type { AccountAttempt, AdminMembership, AdminUser } from '../../core/contract/users';
import type { EnrollmentRow } from '../../core/contract/enrollments';
import { formatDate, formatDateTime } from '../../core/dates';
import {
  ConfirmDialog,
  DataTable,
  EmptyPanel,
  ErrorPanel,
  LoadingPanel,
  PageContainer,
  PageHeader,
  Panel,
  ReloadButton,
  SectionHeader,
  type DataTableColumn,
} from '../../core/kit';
import { Badge, Button, toast, UserText } from '../../core/ui';
import {
  fetchAccount,
  fetchAccountAttempts,
  fetchAccountEnrollments,
  removeAccount,
  revokeSessionsOf,
  setAccountStatus,
  userKeys,
} from './api';
import { PERMISSION_LABELS, platformRoleLabel, ROLE_LABELS } from './kinds';
import { StatusBadge } from './StatusBadge';
import { accountActions, type AccountAction } from './accountActions';
import { MembershipDialog } from './MembershipDialog';
import { invalidateOrganizations, removeMember } from '../organizations/api';

const BACK = { label: 'Danh sách người dùng', to: '/admin/users' };

export function UserPage() {
  const { id = '' } = useParams();
  const account = useQuery({
    queryKey: userKeys.one(id),
    queryFn: ({ signal }) => fetchAccount(id, signal),
  });

  if (account.isPending) {
    return (
      <PageContainer width="narrow">
        <LoadingPanel rows={6} />
      </PageContainer>
    );
  }
  if (account.isError || !account.data) {
    return (
      <PageContainer width="narrow">
        <PageHeader title="Người dùng" back={BACK} />
        <ErrorPanel
          message={
            account.isError
              ? errorMessage(account.error, 'Không tải được dữ liệu.')
              : 'Không tìm thấy người dùng.'
          }
          onRetry={() => void account.refetch()}
        />
      </PageContainer>
    );
  }
  const user = account.data;
  return (
    <PageContainer width="narrow">
      <PageHeader
        title={user.fullName}
        back={BACK}
        badges={
          <>
            <StatusBadge status={user.status} />
            <Badge variant="outline">{platformRoleLabel(user.platformRole)}</Badge>
          </>
        }
        actions={<ReloadButton onReload={() => account.refetch()} loading={account.isFetching} />}
      />
      <ProfileSection user={user} />
      <OrganizationsSection user={user} />
      <EnrollmentsSection user={user} />
      <AttemptsSection user={user} />
      <ActionsSection user={user} />
    </PageContainer>
  );
}

function Section({
  title,
  description,
  actions,
  children,
}: {
  title: string;
  description: string;
  actions?: ReactNode;
  children: ReactNode;
}) {
  return (
    <section className="flex flex-col gap-3" aria-label={title}>
      <SectionHeader title={title} description={description} actions={actions} />
      {children}
    </section>
  );
}

function ProfileSection({ user }: { user: AdminUser }) {
  const rows: [string, ReactNode][] = [
    ['Email', <UserText key="e">{user.email}</UserText>],
    ['Số điện thoại', user.phone || '—'],
    ['Loại tài khoản', platformRoleLabel(user.platformRole)],
    ['Ngày tạo', formatDateTime(user.createdAt)],
  ];
  return (
    <Section
      title="Hồ sơ"
      description="Thông tin tài khoản chỉ được chủ tài khoản cập nhật từ trang cá nhân của họ."
    >
      <Panel>
        <dl className="grid gap-3 p-4 sm:grid-cols-2">
          {rows.map(([label, value]) => (
            <div key={label} className="grid gap-0.5">
              <dt className="text-sm text-muted-foreground">{label}</dt>
              <dd className="text-sm font-medium">{value}</dd>
            </div>
          ))}
        </dl>
      </Panel>
    </Section>
  );
}

function OrganizationsSection({ user }: { user: AdminUser }) {
  const queryClient = useQueryClient();
  const [adding, setAdding] = useState(false);
  const [removing, setRemoving] = useState<AdminMembership | null>(null);

  async function remove(m: AdminMembership) {
    try {
      await removeMember(m.organizationId, user.id);
    } catch (error) {
      toast.error(errorMessage(error, 'Thao tác thất bại. Vui lòng thử lại.'));
      throw error;
    }
    toast.success(`Đã gỡ ${user.fullName} khỏi ${m.organizationName}.`);
    await Promise.all([
      queryClient.invalidateQueries({ queryKey: userKeys.all }),
      invalidateOrganizations(queryClient),
    ]);
  }

  return (
    <Section
      title="Tổ chức"
      description="Các tổ chức người dùng này là thành viên. Gán họ vào tổ chức chính hoặc một tổ chức con."
      actions={
        <Button variant="outline" onClick={() => setAdding(true)}>
          Thêm vào tổ chức
        </Button>
      }
    >
      <MembershipDialog user={user} open={adding} onOpenChange={setAdding} />
      <ConfirmDialog
        open={removing !== null}
        onOpenChange={(open) => !open && setRemoving(null)}
        title="Gỡ người dùng khỏi tổ chức?"
        description={
          removing
            ? `${user.fullName} sẽ không còn truy cập nội dung của ${removing.organizationName} với vai trò ${ROLE_LABELS[removing.role].toLowerCase()}. Tài khoản của họ vẫn còn nguyên.`
            : undefined
        }
        confirmLabel="Gỡ khỏi tổ chức"
        onConfirm={async () => {
          if (removing) await remove(removing);
        }}
      />
      {user.memberships.length === 0 ? (
        <EmptyPanel
          icon={Building2}
          title="Chưa thuộc tổ chức nào"
          description="Dùng nút “Thêm vào tổ chức” để gán vai trò học viên hoặc giảng viên cho tài khoản này."
        />
      ) : (
        <Panel>
          <ul className="divide-y">
            {user.memberships.map((m) => (
              <li key={m.organizationId} className="flex flex-wrap items-center gap-2 p-4">
                <UserText className="font-medium">{m.organizationName}</UserText>
                {m.isOwner && <Badge variant="secondary">Chủ sở hữu</Badge>}
                {!m.isOwner && (
                  <Button
                    size="sm"
                    variant="ghost"
                    className="ml-auto text-destructive"
                    aria-label={`Gỡ khỏi ${m.organizationName}`}
                    onClick={() => setRemoving(m)}
                  >
                    Gỡ
                  </Button>
                )}
                <span className="basis-full text-sm text-muted-foreground">
                  {ROLE_LABELS[m.role]} · {PERMISSION_LABELS[m.permission]}
                </span>
              </li>
            ))}
          </ul>
        </Panel>
      )}
    </Section>
  );
}

const RESOURCE_LABELS = { course: 'Khoá học', chapter: 'Chương', lecture: 'Bài giảng' };
const SOURCE_LABELS = { class: 'Theo lớp', grant: 'Cấp trực tiếp', purchase: 'Mua' };
const ENROLLMENT_STATUS = {
  active: { label: 'Đang hiệu lực', variant: 'success' },
  expired: { label: 'Hết hạn', variant: 'outline' },
  revoked: { label: 'Đã thu hồi', variant: 'destructive' },
} as const;

function EnrollmentsSection({ user }: { user: AdminUser }) {
  const member = user.memberships.length > 0;
  const grants = useQuery({
    queryKey: userKeys.enrollments(user.id),
    queryFn: ({ signal }) => fetchAccountEnrollments(user.id, signal),
    enabled: member,
  });
  const columns: DataTableColumn<EnrollmentRow>[] = [
    {
      id: 'content',
      header: 'Nội dung',
      cell: (e) => (
        <UserText>
          {e.resourceTitle ?? (e.resourceType ? RESOURCE_LABELS[e.resourceType] : '—')}
        </UserText>
      ),
    },
    {
      id: 'type',
      header: 'Loại',
      cell: (e) => (e.resourceType ? RESOURCE_LABELS[e.resourceType] : '—'),
    },
    { id: 'source', header: 'Nguồn', cell: (e) => (e.type ? SOURCE_LABELS[e.type] : '—') },
    {
      id: 'status',
      header: 'Trạng thái',
      cell: (e) => (
        <Badge variant={ENROLLMENT_STATUS[e.status].variant}>
          {ENROLLMENT_STATUS[e.status].label}
        </Badge>
      ),
    },
    { id: 'start', header: 'Bắt đầu', cell: (e) => formatDate(e.termStart ?? null) },
    { id: 'end', header: 'Kết thúc', cell: (e) => formatDate(e.termEnd ?? null) },
  ];
  return (
    <Section
      title="Ghi danh"
      description="Quyền truy cập được cấp trực tiếp cho tài khoản này."
      actions={
        member ? (
          <ReloadButton onReload={() => grants.refetch()} loading={grants.isFetching} />
        ) : undefined
      }
    >
      {!member ? (
        <EmptyPanel
          icon={GraduationCap}
          title="Chưa thuộc tổ chức nào"
          description="Ghi danh chỉ có sau khi tài khoản được gán vào một tổ chức."
        />
      ) : (
        <DataTable
          columns={columns}
          rows={grants.data}
          rowKey={(e) => e.id}
          loading={grants.isPending}
          skeletonRows={3}
          error={grants.isError ? errorMessage(grants.error, 'Không tải được dữ liệu.') : undefined}
          onRetry={() => void grants.refetch()}
          caption="Ghi danh"
          empty={
            <EmptyPanel
              icon={GraduationCap}
              bare
              title="Chưa có ghi danh nào"
              description="Người dùng này chưa được ghi danh vào khoá học, chương hay bài giảng nào."
            />
          }
        />
      )}
    </Section>
  );
}

const ATTEMPT_STATUS = {
  in_progress: { label: 'Đang làm', variant: 'warning' },
  submitted: { label: 'Đã nộp', variant: 'default' },
  graded: { label: 'Đã chấm', variant: 'success' },
} as const;

function AttemptsSection({ user }: { user: AdminUser }) {
  const navigate = useNavigate();
  const member = user.memberships.length > 0;
  const attempts = useQuery({
    queryKey: userKeys.attempts(user.id),
    queryFn: ({ signal }) => fetchAccountAttempts(user.id, signal),
    enabled: member,
  });
  const columns: DataTableColumn<AccountAttempt>[] = [
    {
      id: 'test',
      header: 'Đề thi',
      cell: (a) => <UserText>{a.testName ?? 'Đề thi đã xoá'}</UserText>,
    },
    {
      id: 'status',
      header: 'Trạng thái',
      cell: (a) => (
        <Badge variant={ATTEMPT_STATUS[a.status].variant}>{ATTEMPT_STATUS[a.status].label}</Badge>
      ),
    },
    {
      id: 'score',
      header: 'Điểm',
      cell: (a) => (a.scoreRaw === null ? '—' : `${a.scoreRaw.toFixed(1)}/10`),
    },
    {
      id: 'passed',
      header: 'Đạt',
      cell: (a) => (a.passed === null ? '—' : a.passed ? 'Đạt' : 'Chưa đạt'),
    },
    { id: 'started', header: 'Bắt đầu', cell: (a) => formatDateTime(a.startedAt) },
    { id: 'submitted', header: 'Nộp lúc', cell: (a) => formatDateTime(a.submittedAt) },
  ];
  return (
    <Section title="Bài thi" description="Toàn bộ lượt làm bài của tài khoản này.">
      {!member ? (
        <EmptyPanel
          icon={ClipboardList}
          title="Chưa thuộc tổ chức nào"
          description="Lượt làm bài chỉ có sau khi tài khoản được gán vào một tổ chức."
        />
      ) : (
        <DataTable
          columns={columns}
          rows={attempts.data}
          rowKey={(a) => a.id}
          loading={attempts.isPending}
          skeletonRows={3}
          error={
            attempts.isError ? errorMessage(attempts.error, 'Không tải được dữ liệu.') : undefined
          }
          onRetry={() => void attempts.refetch()}
          onRowClick={(a) =>
            navigate(
              `/admin/exam-schedules/${encodeURIComponent(a.scheduleId)}/attempts/${encodeURIComponent(a.id)}`,
            )
          }
          rowLabel={(a) => a.testName ?? 'Đề thi đã xoá'}
          caption="Bài thi"
          empty={
            <EmptyPanel
              icon={ClipboardList}
              bare
              title="Chưa có bài thi nào"
              description="Người dùng này chưa làm bài thi nào."
            />
          }
        />
      )}
    </Section>
  );
}

function ActionsSection({ user }: { user: AdminUser }) {
  const navigate = useNavigate();
  const queryClient = useQueryClient();
  const [confirming, setConfirming] = useState<AccountAction | null>(null);

  const run = useMutation({
    mutationFn: async (action: AccountAction) => {
      switch (action.call) {
        case 'approve':
          return setAccountStatus(user.id, 'approved');
        case 'suspend':
          return setAccountStatus(user.id, 'suspended');
        case 'unlock':
          return setAccountStatus(user.id, 'active');
        case 'revoke':
          return revokeSessionsOf(user.id);
        case 'delete':
          return removeAccount(user.id);
      }
    },
    onSuccess: (_d, action) => {
      toast.success(action.success);
      if (action.call === 'delete') {
        queryClient.removeQueries({ queryKey: userKeys.one(user.id) });
        void queryClient.invalidateQueries({ queryKey: userKeys.all });
        navigate('/admin/users');
      } else {
        void queryClient.invalidateQueries({ queryKey: userKeys.all });
      }
    },
    onError: (error, action) =>
      toast.error(
        errorMessage(
          error,
          action.call === 'delete' ? 'Xoá thất bại.' : 'Thao tác thất bại. Vui lòng thử lại.',
        ),
      ),
  });

  return (
    <Section
      title="Thao tác"
      description="Các thao tác dưới đây ảnh hưởng trực tiếp tới quyền truy cập của người dùng."
    >
      <div className="flex flex-wrap gap-2">
        {accountActions(user).map((action) => (
          <Button
            key={action.call + action.label}
            variant={action.confirm ? 'outline' : 'default'}
            className={action.destructive ? 'text-destructive' : undefined}
            disabled={run.isPending}
            loading={run.isPending && run.variables.label === action.label}
            onClick={() => (action.confirm ? setConfirming(action) : run.mutate(action))}
          >
            {action.label}
          </Button>
        ))}
      </div>
      <ConfirmDialog
        open={confirming !== null}
        onOpenChange={(open) => !open && setConfirming(null)}
        title={confirming?.confirm?.title}
        description={confirming?.confirm?.text}
        confirmLabel={confirming?.confirm?.button}
        onConfirm={async () => {
          if (confirming) await run.mutateAsync(confirming);
        }}
      />
    </Section>
  );
}
