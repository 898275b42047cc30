import { useState } from 'react';
import { useQueryClient, type UseQueryResult } from '@tanstack/react-query';
import { UserPlus, Users } from 'lucide-react';
import { call, errorMessage } from '../../core/api';
import { addClassMember, removeClassMember, type ClassMember } from '../../core/contract/classes';
import {
  ConfirmDialog,
  DataTable,
  EmptyPanel,
  Pagination,
  Panel,
  type DataTableColumn,
} from '../../core/kit';
import { useCanEditOrg } from '../../core/session';
import { Button, toast } from '../../core/ui';
import { invalidateClasses } from './api';
import { AddMembersDialog } from './AddMembersDialog';

const PAGE_SIZE = 20;

export function MembersTab({
  classId,
  members,
}: {
  classId: string;
  members: UseQueryResult<ClassMember[]>;
}) {
  const client = useQueryClient();
  const canEdit = useCanEditOrg();
  const [page, setPage] = useState(1);
  const [adding, setAdding] = useState(false);
  const [removing, setRemoving] = useState<ClassMember | null>(null);
  const rows = members.data ?? [];

  const addBack = async (member: ClassMember) => {
    try {
      await call(addClassMember, { params: { classId }, body: { userId: member.studentId } });
      toast.success(`Đã thêm lại ${member.studentName} vào lớp.`);
    } catch {
      toast.error('Hoàn tác thất bại.');
    }
    void invalidateClasses(client);
  };

  const remove = async (member: ClassMember) => {
    try {
      await call(removeClassMember, { params: { classId, studentId: member.studentId } });
    } catch (error) {
      toast.error(errorMessage(error, 'Gỡ học viên thất bại.'));
      throw error;
    }
    toast.success(`Đã gỡ ${member.studentName} khỏi lớp.`, {
      action: { label: 'Hoàn tác', onClick: () => void addBack(member) },
    });
    void invalidateClasses(client);
  };

  const columns: DataTableColumn<ClassMember>[] = [
    {
      id: 'name',
      header: 'Học viên',
      skeletonWidth: '50%',
      cell: (member) => <span className="font-medium">{member.studentName}</span>,
    },
    { id: 'email', header: 'Email', cell: (member) => member.studentEmail },
    {
      id: 'actions',
      header: 'Thao tác',
      headerClassName: canEdit ? undefined : 'sr-only',
      cell: (member) =>
        canEdit && (
          <Button
            size="sm"
            variant="ghost"
            aria-label={`Gỡ ${member.studentName}`}
            onClick={() => setRemoving(member)}
          >
            Gỡ
          </Button>
        ),
    },
  ];

  return (
    <Panel
      title={`Học viên (${rows.length})`}
      description="Học viên được thêm vào lớp sẽ được cấp quyền truy cập nội dung của lớp."
      action={
        canEdit && (
          <Button onClick={() => setAdding(true)}>
            <UserPlus aria-hidden />
            Thêm học viên
          </Button>
        )
      }
    >
      <div className="flex flex-col gap-4">
        <DataTable
          columns={columns}
          rows={members.data ? rows.slice((page - 1) * PAGE_SIZE, page * PAGE_SIZE) : undefined}
          rowKey={(member) => member.studentId}
          loading={members.isPending}
          error={
            members.isError
              ? errorMessage(members.error, 'Không tải được danh sách học viên.')
              : undefined
          }
          onRetry={() => void members.refetch()}
          caption="Học viên của lớp"
          empty={
            <EmptyPanel
              icon={Users}
              bare
              title="Lớp chưa có học viên nào"
              description="Thêm học viên để họ được truy cập nội dung của lớp."
            />
          }
        />
        <Pagination page={page} total={rows.length} itemWord="học viên" onPageChange={setPage} />
      </div>
      <AddMembersDialog classId={classId} present={rows} open={adding} onOpenChange={setAdding} />
      <ConfirmDialog
        open={removing !== null}
        onOpenChange={(next) => !next && setRemoving(null)}
        title="Gỡ học viên khỏi lớp?"
        description={
          removing
            ? `${removing.studentName} (${removing.studentEmail}) sẽ mất quyền truy cập các nội dung của lớp. Có thể hoàn tác ngay sau đó.`
            : undefined
        }
        confirmLabel="Gỡ khỏi lớp"
        onConfirm={async () => {
          if (removing) await remove(removing);
        }}
      />
    </Panel>
  );
}
