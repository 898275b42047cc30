import { useMemo, useState } from 'react';
import { useNavigate } from 'react-router';
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { Pencil, Plus, Trash2 } from 'lucide-react';
import { errorMessage } from '../../core/api';
import {
  ConfirmDialog,
  DataTable,
  EmptyPanel,
  PageContainer,
  PageHeader,
  Pagination,
  ReloadButton,
  SearchBox,
  useDebouncedValue,
  type DataTableColumn,
} from '../../core/kit';
import { matchesSearch } from '../../core/text/foldForSearch';
import { Button, toast } from '../../core/ui';
import { fetchGroups, removeGroup, type QuestionGroup } from './api';
import { bankKeys } from './keys';
import { useCanEditBank } from './permissions';
import { RowAction } from './RowAction';
import { pageOf, useListPage } from './text';

export function deleteGroupText(name: string): string {
  return `Nhóm “${name}” sẽ bị xoá. Chỉ các liên kết trong nhóm bị xoá — bản thân các câu hỏi vẫn còn trong ngân hàng.`;
}

/** The question groups, searched and paged here over the service's list. */
export function GroupListPage() {
  const navigate = useNavigate();
  const client = useQueryClient();
  const canEdit = useCanEditBank();
  const [search, setSearch] = useState('');
  const term = useDebouncedValue(search, 300);
  const [deleting, setDeleting] = useState<QuestionGroup | null>(null);
  const list = useQuery({
    queryKey: bankKeys.groups.lists(),
    queryFn: ({ signal }) => fetchGroups(signal),
  });
  const [page, setPage] = useListPage(term);
  const rows = useMemo(
    () =>
      (list.data ?? []).filter(
        (g) => matchesSearch(g.name, term) || matchesSearch(g.description ?? '', term),
      ),
    [list.data, term],
  );

  const confirmDelete = async () => {
    if (!deleting) return;
    try {
      await removeGroup(deleting.id);
    } catch (error) {
      toast.error(errorMessage(error, 'Xoá nhóm câu hỏi thất bại.'));
      throw error;
    }
    await client.invalidateQueries({ queryKey: bankKeys.groups.all });
    toast.success('Đã xoá nhóm câu hỏi.');
  };

  const columns: DataTableColumn<QuestionGroup>[] = [
    { id: 'name', header: 'Tên', className: 'font-medium', cell: (g) => g.name },
    {
      id: 'description',
      header: 'Mô tả',
      className: 'max-w-0 w-full',
      cell: (g) => <span className="block truncate">{g.description || '—'}</span>,
    },
  ];
  if (canEdit) {
    columns.push({
      id: 'actions',
      header: 'Thao tác',
      className: 'whitespace-nowrap',
      cell: (g) => (
        <div className="flex items-center gap-1">
          <RowAction label="Sửa" onClick={() => navigate(`/admin/question-groups/${g.id}`)}>
            <Pencil aria-hidden="true" />
          </RowAction>
          <RowAction label="Xoá" onClick={() => setDeleting(g)}>
            <Trash2 aria-hidden="true" />
          </RowAction>
        </div>
      ),
    });
  }
  const create = () => navigate('/admin/question-groups/new');

  return (
    <PageContainer>
      <PageHeader
        title="Nhóm câu hỏi"
        description="Gom những câu hỏi dùng chung thành nhóm để tiện chọn khi soạn đề."
        actions={
          <>
            <ReloadButton onReload={() => list.refetch()} loading={list.isFetching} />
            {canEdit && (
              <Button onClick={create}>
                <Plus aria-hidden="true" />
                Tạo nhóm
              </Button>
            )}
          </>
        }
      />
      <div className="flex flex-col gap-4">
        <SearchBox
          value={search}
          onValueChange={setSearch}
          aria-label="Tìm nhóm câu hỏi"
          placeholder="Tìm nhóm câu hỏi"
        />
        <DataTable
          caption="Nhóm câu hỏi"
          columns={columns}
          rows={pageOf(rows, page)}
          rowKey={(g) => g.id}
          loading={list.isPending}
          error={
            list.isError ? errorMessage(list.error, 'Không tải được danh sách nhóm câu hỏi.') : null
          }
          errorTitle="Không tải được danh sách nhóm câu hỏi."
          onRetry={() => void list.refetch()}
          onRowClick={(g) => navigate(`/admin/question-groups/${g.id}`)}
          rowLabel={(g) => g.name}
          empty={
            <EmptyPanel
              bare
              title="Chưa có nhóm câu hỏi nào"
              description="Tạo nhóm đầu tiên để gom các câu hỏi dùng chung."
              action={
                canEdit ? (
                  <Button onClick={create}>
                    <Plus aria-hidden="true" />
                    Tạo nhóm
                  </Button>
                ) : undefined
              }
            />
          }
        />
        <Pagination
          page={page}
          total={rows.length}
          itemWord="nhóm câu hỏi"
          onPageChange={setPage}
        />
      </div>
      <ConfirmDialog
        open={deleting !== null}
        onOpenChange={(open) => {
          if (!open) setDeleting(null);
        }}
        title="Xoá nhóm câu hỏi này?"
        description={deleting ? deleteGroupText(deleting.name) : undefined}
        confirmLabel="Xoá nhóm"
        onConfirm={confirmDelete}
      />
    </PageContainer>
  );
}

export default GroupListPage;
