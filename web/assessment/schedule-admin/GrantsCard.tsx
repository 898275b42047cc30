import { useMemo, useState } from 'react';
import { useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import { Check, UserPlus } from 'lucide-react';
import { errorMessage } from '../../core/api';
import type { ScheduleGrant } from '../../core/contract/scheduleAdmin';
import type { StudentRow } from '../../core/contract/students';
import { formatDateTime, MISSING } from '../../core/dates';
import {
  ConfirmDialog,
  DataTable,
  EmptyPanel,
  useDebouncedValue,
  type DataTableColumn,
} from '../../core/kit';
import { useCanEditOrg } from '../../core/session';
import {
  Alert,
  AlertDescription,
  Button,
  Card,
  CardAction,
  CardContent,
  CardDescription,
  CardHeader,
  CardTitle,
  cn,
  Command,
  CommandEmpty,
  CommandInput,
  CommandItem,
  CommandList,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
  toast,
  UserText,
} from '../../core/ui';
import { fetchGrants, fetchStudents, grantAttempt, revokeAttempt, scheduleKeys } from './api';

/** What the grant screens read of a learner. */
type StudentDirectoryEntry = Pick<StudentRow, 'userId' | 'fullName' | 'email'>;

/** The learner directory as a lookup by id; an empty map until it arrives. */
export function useStudentDirectory() {
  const students = useQuery({
    queryKey: scheduleKeys.students,
    queryFn: ({ signal }) => fetchStudents(signal),
  });
  const byId = useMemo(
    () => new Map((students.data ?? []).map((s) => [s.userId, s])),
    [students.data],
  );
  return { students, byId };
}

/** Name or e-mail containing the typed text, case aside. */
export function matchesStudent(student: StudentDirectoryEntry, typed: string): boolean {
  const needle = typed.trim().toLowerCase();
  return (
    needle === '' ||
    student.fullName.toLowerCase().includes(needle) ||
    student.email.toLowerCase().includes(needle)
  );
}

export function GrantsCard({ scheduleId }: { scheduleId: string }) {
  const queryClient = useQueryClient();
  const canEdit = useCanEditOrg();
  const { students, byId } = useStudentDirectory();
  const [granting, setGranting] = useState(false);
  const [revoking, setRevoking] = useState<ScheduleGrant | null>(null);
  const grants = useQuery({
    queryKey: scheduleKeys.grants(scheduleId),
    queryFn: ({ signal }) => fetchGrants(scheduleId, signal),
  });
  const list = grants.data ?? [];

  const revoke = useMutation({
    mutationFn: (grant: ScheduleGrant) => revokeAttempt(scheduleId, grant.studentId),
    onSuccess: () => {
      toast.success('Đã thu hồi lượt thi đã cấp.');
      void queryClient.invalidateQueries({ queryKey: scheduleKeys.grants(scheduleId) });
    },
    onError: (error) => toast.error(errorMessage(error, 'Thu hồi lượt thi thất bại.')),
  });

  const columns: DataTableColumn<ScheduleGrant>[] = [
    {
      id: 'student',
      header: 'Học viên',
      cell: (g) => <UserText>{byId.get(g.studentId)?.fullName ?? g.studentId}</UserText>,
    },
    {
      id: 'email',
      header: 'Email',
      cell: (g) => <UserText>{byId.get(g.studentId)?.email ?? MISSING}</UserText>,
    },
    {
      id: 'created',
      header: 'Ngày cấp',
      cell: (g) => <span className="tabular-nums">{formatDateTime(g.createdAt)}</span>,
    },
    ...(canEdit
      ? [
          {
            id: 'actions',
            header: 'Thao tác',
            cell: (g: ScheduleGrant) => (
              <Button
                size="sm"
                variant="ghost"
                className="text-destructive"
                disabled={revoke.isPending && revoke.variables?.id === g.id}
                onClick={() => setRevoking(g)}
              >
                Thu hồi
              </Button>
            ),
          },
        ]
      : []),
  ];

  const revokedName = revoking ? byId.get(revoking.studentId)?.fullName : undefined;
  return (
    <Card>
      <CardHeader>
        <CardTitle>Lượt cấp thêm ({list.length})</CardTitle>
        <CardDescription>Mỗi lượt cho phép học viên làm thêm một lần thi.</CardDescription>
        {canEdit && (
          <CardAction>
            <Button variant="outline" onClick={() => setGranting(true)}>
              <UserPlus aria-hidden="true" />
              Cấp lượt
            </Button>
          </CardAction>
        )}
      </CardHeader>
      <CardContent>
        <DataTable
          columns={columns}
          rows={list}
          rowKey={(g) => g.id}
          loading={grants.isPending}
          error={
            grants.isError
              ? errorMessage(grants.error, 'Không tải được danh sách lượt cấp.')
              : undefined
          }
          onRetry={() => void grants.refetch()}
          caption="Lượt cấp thêm"
          empty={
            <EmptyPanel
              icon={UserPlus}
              bare
              title="Chưa cấp lượt thêm nào"
              description="Cấp thêm lượt cho học viên cần thi lại hoặc được ưu tiên."
            />
          }
        />
      </CardContent>
      <GrantDialog
        open={granting}
        onOpenChange={setGranting}
        scheduleId={scheduleId}
        students={students.data ?? []}
        loading={students.isPending}
        taken={new Set(list.map((g) => g.studentId))}
      />
      <ConfirmDialog
        open={revoking !== null}
        onOpenChange={(open) => !open && setRevoking(null)}
        title="Thu hồi lượt cấp thêm?"
        description={`${revokedName ?? 'Học viên này'} sẽ mất một lượt làm được cấp thêm.`}
        confirmLabel="Thu hồi lượt"
        onConfirm={async () => {
          if (revoking) await revoke.mutateAsync(revoking);
        }}
      />
    </Card>
  );
}

function GrantDialog({
  open,
  onOpenChange,
  scheduleId,
  students,
  loading,
  taken,
}: {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  scheduleId: string;
  students: StudentDirectoryEntry[];
  loading: boolean;
  taken: ReadonlySet<string>;
}) {
  const queryClient = useQueryClient();
  const [search, setSearch] = useState('');
  const [chosen, setChosen] = useState<string | null>(null);
  const [message, setMessage] = useState<string | null>(null);
  const applied = useDebouncedValue(search, 250);
  const offered = students.filter((s) => !taken.has(s.userId) && matchesStudent(s, applied));

  const close = (next: boolean) => {
    if (!next) {
      setSearch('');
      setChosen(null);
      setMessage(null);
    }
    onOpenChange(next);
  };

  const grant = useMutation({
    mutationFn: (studentId: string) => grantAttempt(scheduleId, studentId),
    onSuccess: async () => {
      toast.success('Đã cấp thêm 1 lượt thi.');
      await queryClient.invalidateQueries({ queryKey: scheduleKeys.grants(scheduleId) });
      close(false);
    },
    onError: (error) => setMessage(errorMessage(error, 'Cấp lượt thi thất bại.')),
  });

  return (
    <Dialog open={open} onOpenChange={(next) => !grant.isPending && close(next)}>
      <DialogContent>
        <DialogHeader>
          <DialogTitle>Cấp thêm lượt thi</DialogTitle>
          <DialogDescription>
            Mỗi lượt cấp cho phép học viên làm thêm một lần so với giới hạn chung.
          </DialogDescription>
        </DialogHeader>
        <Command shouldFilter={false} className="rounded-md border">
          <CommandInput
            placeholder="Tìm học viên…"
            aria-label="Tìm học viên"
            value={search}
            onValueChange={setSearch}
          />
          <CommandList className="max-h-60">
            {loading ? (
              <div className="py-6 text-center text-sm text-muted-foreground">Đang tải…</div>
            ) : (
              <>
                <CommandEmpty>Không tìm thấy học viên.</CommandEmpty>
                {offered.map((student) => (
                  <CommandItem
                    key={student.userId}
                    value={student.userId}
                    onSelect={() => {
                      setChosen(student.userId);
                      setMessage(null);
                    }}
                  >
                    <Check
                      aria-hidden="true"
                      className={cn(chosen === student.userId ? 'opacity-100' : 'opacity-0')}
                    />
                    <UserText className="truncate">
                      {student.fullName} · {student.email}
                    </UserText>
                  </CommandItem>
                ))}
              </>
            )}
          </CommandList>
        </Command>
        {message && (
          <Alert variant="destructive">
            <AlertDescription>{message}</AlertDescription>
          </Alert>
        )}
        <DialogFooter>
          <Button
            disabled={chosen === null || grant.isPending}
            loading={grant.isPending}
            onClick={() => chosen && grant.mutate(chosen)}
          >
            Cấp 1 lượt thi
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
