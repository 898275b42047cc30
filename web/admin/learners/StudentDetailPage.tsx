import { useState } from 'react';
import { Link, useNavigate, useParams } from 'react-router';
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { MonitorSmartphone } from 'lucide-react';
import { errorMessage } from '../../core/api';
import type { SignInSessionRecord } from '../../auth/account/api';
import { formatSessionTime, sessionState } from '../../auth/account/labels';
import type { EnrollmentRow } from '../../core/contract/enrollments';
import type { StudentRow } from '../../core/contract/students';
import { formatDate } from '../../core/dates';
import {
  ConfirmDialog,
  DataTable,
  DetailDialog,
  EmptyPanel,
  ErrorPanel,
  LoadingPanel,
  PageContainer,
  PageHeader,
  Panel,
  ProgressBar,
  ReloadButton,
  type DataTableColumn,
} from '../../core/kit';
import { useCanEditOrg } from '../../core/session';
import { Badge, Button, Skeleton, toast, UserText } from '../../core/ui';
import {
  endSession,
  fetchEnrollments,
  fetchProgress,
  fetchSessions,
  fetchStudents,
  learnerKeys,
} from './api';
import {
  ACCOUNT_STATUS,
  enrollmentSubtitle,
  ENROLLMENT_STATUS,
  occupationLabel,
  progressText,
  SESSION_STATES,
} from './rules';
import { StatusBadge } from './StatusBadge';

/** One learner of the organization: details, classes, what they may study and their devices. */
export function StudentDetailPage() {
  const { studentId = '' } = useParams();
  const queryClient = useQueryClient();
  const students = useQuery({
    queryKey: learnerKeys.students,
    queryFn: ({ signal }) => fetchStudents(signal),
  });
  const student = students.data?.find((s) => s.userId === studentId);

  if (students.isPending) {
    return (
      <PageContainer>
        <Skeleton className="h-8 w-64" />
        <LoadingPanel rows={6} />
      </PageContainer>
    );
  }
  if (!student) {
    return (
      <PageContainer>
        <PageHeader title="Học viên" back={{ label: 'Học viên', to: '/admin/students' }} />
        <ErrorPanel
          message={
            students.isError
              ? errorMessage(students.error, 'Không tải được học viên.')
              : 'Không tìm thấy học viên trong tổ chức này.'
          }
          onRetry={() => void students.refetch()}
        />
      </PageContainer>
    );
  }

  return (
    <PageContainer>
      <PageHeader
        title={<UserText>{student.fullName}</UserText>}
        description={<UserText>{student.email}</UserText>}
        badges={<StatusBadge look={ACCOUNT_STATUS[student.status]} />}
        back={{ label: 'Học viên', to: '/admin/students' }}
        actions={
          <ReloadButton
            onReload={() =>
              Promise.all([
                students.refetch(),
                queryClient.invalidateQueries({ queryKey: learnerKeys.ofStudent(studentId) }),
              ])
            }
          />
        }
      />
      <div className="grid gap-4 lg:grid-cols-2">
        <Panel title="Thông tin">
          <dl className="grid gap-3 sm:grid-cols-2">
            {[
              ['Nghề nghiệp', occupationLabel(student.occupation)],
              ['Đơn vị', student.institution],
              ['Đăng ký', formatDate(student.createdAt)],
              ['Vào tổ chức', formatDate(student.joinedAt)],
            ].map(([label, value]) => (
              <div key={label} className="flex flex-col gap-0.5">
                <dt className="text-xs text-muted-foreground">{label}</dt>
                <dd className="text-sm">
                  <UserText>{value || '—'}</UserText>
                </dd>
              </div>
            ))}
          </dl>
        </Panel>
        <ClassesPanel student={student} />
      </div>
      <EnrollmentsPanel studentId={studentId} />
      <SessionsPanel studentId={studentId} />
    </PageContainer>
  );
}

function ClassesPanel({ student }: { student: StudentRow }) {
  return (
    <Panel title={`Lớp học (${student.classes.length})`}>
      {student.classes.length === 0 ? (
        <p className="text-sm text-muted-foreground">Chưa thuộc lớp nào.</p>
      ) : (
        <ul className="grid gap-1">
          {student.classes.map((c) => (
            <li key={c.id}>
              <Link
                to={`/admin/classes/${encodeURIComponent(c.id)}`}
                className="flex items-center gap-2 rounded px-2 py-1.5 hover:bg-muted/60"
              >
                {c.code && (
                  <Badge variant="outline" className="font-mono">
                    {c.code}
                  </Badge>
                )}
                <UserText>{c.name}</UserText>
              </Link>
            </li>
          ))}
        </ul>
      )}
    </Panel>
  );
}

function EnrollmentsPanel({ studentId }: { studentId: string }) {
  const list = useQuery({
    queryKey: learnerKeys.ofStudent(studentId),
    queryFn: ({ signal }) => fetchEnrollments({ studentId }, signal),
  });
  const rows = list.data ?? [];
  let body;
  if (list.isPending) body = <LoadingPanel rows={3} />;
  else if (list.isError) {
    body = (
      <ErrorPanel
        message={errorMessage(list.error, 'Không tải được danh sách ghi danh.')}
        onRetry={() => void list.refetch()}
      />
    );
  } else if (rows.length === 0) {
    body = <EmptyPanel bare title="Chưa được cấp quyền học nội dung nào." />;
  } else {
    body = (
      <ul className="grid gap-2">
        {rows.map((row) => (
          <EnrollmentItem key={row.id} row={row} studentId={studentId} />
        ))}
      </ul>
    );
  }
  return <Panel title={`Khoá học và nội dung (${rows.length})`}>{body}</Panel>;
}

function EnrollmentItem({ row, studentId }: { row: EnrollmentRow; studentId: string }) {
  const navigate = useNavigate();
  const isCourse = (row.resourceType ?? 'course') === 'course';
  const progress = useQuery({
    queryKey: learnerKeys.progress(row.courseId, studentId),
    queryFn: ({ signal }) => fetchProgress(row.courseId, studentId, signal),
    enabled: isCourse,
  });
  const counts = progress.data
    ? progressText(progress.data.student.completedLectures, progress.data.student.totalLectures)
    : null;
  const content = (
    <>
      <div className="flex min-w-0 flex-1 flex-col gap-1">
        <UserText className="font-medium">{row.resourceTitle ?? 'Đã xoá'}</UserText>
        <span className="text-xs text-muted-foreground">{enrollmentSubtitle(row)}</span>
        {isCourse && counts && (
          <div className="flex items-center gap-2">
            <ProgressBar value={counts.percent} label="Tiến độ học" className="max-w-64" />
            <span className="text-xs text-muted-foreground tabular-nums">{counts.text}</span>
          </div>
        )}
      </div>
      <StatusBadge look={ENROLLMENT_STATUS[row.status]} />
    </>
  );
  return (
    <li>
      {isCourse ? (
        <button
          type="button"
          className="flex w-full items-center gap-3 rounded-md border p-3 text-left hover:bg-muted/50"
          onClick={() =>
            navigate(
              `/admin/courses/${encodeURIComponent(row.courseId)}/students/${encodeURIComponent(studentId)}`,
            )
          }
        >
          {content}
        </button>
      ) : (
        <div className="flex items-center gap-3 rounded-md border p-3">{content}</div>
      )}
    </li>
  );
}

function SessionsPanel({ studentId }: { studentId: string }) {
  const queryClient = useQueryClient();
  const canEdit = useCanEditOrg();
  const [opened, setOpened] = useState<SignInSessionRecord | null>(null);
  const [revoking, setRevoking] = useState<SignInSessionRecord | null>(null);
  const list = useQuery({
    queryKey: learnerKeys.sessions(studentId),
    queryFn: ({ signal }) => fetchSessions(studentId, signal),
  });
  const rows = list.data ?? [];
  const active = rows.filter((s) => s.isCurrent).length;
  const device = (s: SignInSessionRecord) => s.deviceName || 'Không xác định';

  async function confirmRevoke(session: SignInSessionRecord) {
    try {
      await endSession(studentId, session.id);
    } catch (error) {
      toast.error(errorMessage(error, 'Không thu hồi được phiên đăng nhập.'));
      throw error;
    } finally {
      void queryClient.invalidateQueries({ queryKey: learnerKeys.sessions(studentId) });
    }
    toast.success('Đã thu hồi phiên đăng nhập.');
  }

  const columns: DataTableColumn<SignInSessionRecord>[] = [
    { id: 'device', header: 'Thiết bị', cell: (s) => <UserText>{device(s)}</UserText> },
    { id: 'location', header: 'Vị trí', cell: (s) => <UserText>{s.location || '—'}</UserText> },
    {
      id: 'created',
      header: 'Đăng nhập lúc',
      cell: (s) => <span className="tabular-nums">{formatSessionTime(s.createdAt)}</span>,
    },
    {
      id: 'last',
      header: 'Hoạt động gần nhất',
      cell: (s) => <span className="tabular-nums">{formatSessionTime(s.lastActiveAt)}</span>,
    },
    {
      id: 'state',
      header: 'Trạng thái',
      cell: (s) => <StatusBadge look={SESSION_STATES[sessionState(s)]} />,
    },
    {
      id: 'actions',
      header: 'Thao tác',
      cell: (s) =>
        canEdit && s.isCurrent ? (
          <Button size="sm" variant="outline" onClick={() => setRevoking(s)}>
            Thu hồi
          </Button>
        ) : null,
    },
  ];

  return (
    <Panel
      title={`Phiên đăng nhập & thiết bị (${active} đang hoạt động)`}
      action={<ReloadButton onReload={() => list.refetch()} loading={list.isFetching} />}
    >
      <DataTable
        columns={columns}
        rows={rows}
        rowKey={(s) => s.id}
        loading={list.isPending}
        skeletonRows={3}
        error={list.isError ? errorMessage(list.error, 'Không tải được dữ liệu.') : undefined}
        onRetry={() => void list.refetch()}
        onRowClick={setOpened}
        rowLabel={(s) => `${device(s)} — ${formatSessionTime(s.createdAt)}`}
        caption="Phiên đăng nhập"
        empty={
          <EmptyPanel
            icon={MonitorSmartphone}
            bare
            title="Chưa có phiên đăng nhập nào"
            description="Các lần đăng nhập tiếp theo sẽ xuất hiện tại đây."
          />
        }
      />
      {opened && (
        <DetailDialog
          open
          onOpenChange={(open) => !open && setOpened(null)}
          title={device(opened)}
          badge={<StatusBadge look={SESSION_STATES[sessionState(opened)]} />}
          description={`Đăng nhập lúc ${formatSessionTime(opened.createdAt)}`}
          fields={[
            { label: 'Thiết bị', value: device(opened) },
            { label: 'Vị trí', value: opened.location },
            { label: 'Địa chỉ IP', value: opened.ipAddress },
            { label: 'Đăng nhập lúc', value: formatSessionTime(opened.createdAt) },
            { label: 'Hoạt động gần nhất', value: formatSessionTime(opened.lastActiveAt) },
            { label: 'Hết hạn', value: formatSessionTime(opened.expiresAt) },
            { label: 'Trạng thái', value: SESSION_STATES[sessionState(opened)].label },
            {
              label: 'Mã phiên',
              value: <span className="font-mono text-xs">{opened.id}</span>,
              wide: true,
            },
          ]}
          actions={
            canEdit && opened.isCurrent ? (
              <Button
                variant="destructive"
                onClick={() => {
                  setRevoking(opened);
                  setOpened(null);
                }}
              >
                Thu hồi
              </Button>
            ) : undefined
          }
        />
      )}
      <ConfirmDialog
        open={revoking !== null}
        onOpenChange={(open) => !open && setRevoking(null)}
        title="Thu hồi phiên đăng nhập?"
        description="Thiết bị giữ phiên này sẽ phải đăng nhập lại."
        cancelLabel="Huỷ"
        confirmLabel="Thu hồi"
        destructive
        onConfirm={async () => {
          if (revoking) await confirmRevoke(revoking);
        }}
      />
    </Panel>
  );
}
