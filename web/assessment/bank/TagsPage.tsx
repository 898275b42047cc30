import { useState } from 'react';
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { Pencil, Plus, Trash2 } from 'lucide-react';
import { errorMessage } from '../../core/api';
import {
  ConfirmDialog,
  DataTable,
  PageContainer,
  PageHeader,
  ReloadButton,
  SearchBox,
  useDebouncedValue,
  type DataTableColumn,
} from '../../core/kit';
import { Badge, Button, toast } from '../../core/ui';
import { fetchTags, removeTag, type Tag } from './api';
import { bankKeys } from './keys';
import { useCanEditBank } from './permissions';
import { RowAction } from './RowAction';
import { TagDialog } from './TagDialog';
import { chipColors } from './tagRules';

/** A tag's name as a badge, tinted with its colour when it has one. */
export function TagChip({ tag }: { tag: Pick<Tag, 'name' | 'color'> }) {
  const colors = chipColors(tag.color);
  return (
    <Badge
      variant="secondary"
      data-tag-chip=""
      style={
        colors
          ? { backgroundColor: colors.background, borderColor: colors.border, color: colors.text }
          : undefined
      }
    >
      {colors && (
        <span
          aria-hidden="true"
          data-testid="tag-dot"
          className="size-2 rounded-full"
          style={{ backgroundColor: colors.text }}
        />
      )}
      {tag.name}
    </Badge>
  );
}

export function deleteTagText(name: string): string {
  return `Thẻ "${name}" sẽ bị xoá khỏi từ điển. Các nội dung đã gắn thẻ này vẫn giữ nguyên nhưng không còn hiển thị nhãn.`;
}

/** The tag dictionary: searched by the service, created and changed in a dialog. */
export function TagsPage() {
  const client = useQueryClient();
  const canEdit = useCanEditBank();
  const [search, setSearch] = useState('');
  const term = useDebouncedValue(search.trim(), 300);
  const [editing, setEditing] = useState<Tag | null>(null);
  const [dialogOpen, setDialogOpen] = useState(false);
  const [deleting, setDeleting] = useState<Tag | null>(null);

  const list = useQuery({
    queryKey: bankKeys.tags.list(term),
    queryFn: ({ signal }) => fetchTags(term, signal),
  });

  const refreshTags = () => client.invalidateQueries({ queryKey: bankKeys.tags.all });

  const open = (tag: Tag | null) => {
    setEditing(tag);
    setDialogOpen(true);
  };

  const confirmDelete = async () => {
    if (!deleting) return;
    try {
      await removeTag(deleting.id);
    } catch (error) {
      toast.error(errorMessage(error, 'Xoá thẻ thất bại.'));
      throw error;
    }
    await refreshTags();
    toast.success('Đã xoá thẻ.');
  };

  const columns: DataTableColumn<Tag>[] = [
    { id: 'tag', header: 'Thẻ', cell: (tag) => <TagChip tag={tag} /> },
    {
      id: 'slug',
      header: 'Slug',
      className: 'font-mono text-sm',
      cell: (tag) => tag.slug,
    },
  ];
  if (canEdit) {
    columns.push({
      id: 'actions',
      header: 'Thao tác',
      className: 'whitespace-nowrap w-0',
      cell: (tag) => (
        <div className="flex items-center gap-1">
          <RowAction label="Sửa" onClick={() => open(tag)}>
            <Pencil aria-hidden="true" />
          </RowAction>
          <RowAction label="Xoá" onClick={() => setDeleting(tag)}>
            <Trash2 aria-hidden="true" />
          </RowAction>
        </div>
      ),
    });
  }

  return (
    <PageContainer>
      <PageHeader
        title="Thẻ nội dung"
        description="Bộ từ khoá dùng để gắn phân loại vào khoá học, chương, bài giảng, câu hỏi và đề thi."
      />
      <div className="flex flex-col gap-4">
        <div className="flex flex-wrap items-center gap-2">
          <SearchBox
            value={search}
            onValueChange={setSearch}
            aria-label="Tìm thẻ"
            placeholder="Tìm thẻ"
          />
          <ReloadButton onReload={() => list.refetch()} loading={list.isFetching} />
          {canEdit && (
            <Button className="sm:ml-auto" onClick={() => open(null)}>
              <Plus aria-hidden="true" />
              Tạo thẻ
            </Button>
          )}
        </div>
        <DataTable
          caption="Thẻ nội dung"
          columns={columns}
          rows={list.data ?? []}
          rowKey={(tag) => tag.id}
          loading={list.isPending}
          error={list.isError ? errorMessage(list.error, 'Không tải được danh sách thẻ.') : null}
          onRetry={() => void list.refetch()}
          empty="Chưa có thẻ nào phù hợp."
        />
      </div>
      <TagDialog
        open={dialogOpen}
        onOpenChange={setDialogOpen}
        tag={editing}
        onSaved={() => void refreshTags()}
      />
      <ConfirmDialog
        open={deleting !== null}
        onOpenChange={(isOpen) => {
          if (!isOpen) setDeleting(null);
        }}
        title="Xoá thẻ?"
        description={deleting ? deleteTagText(deleting.name) : undefined}
        confirmLabel="Xoá thẻ"
        onConfirm={confirmDelete}
      />
    </PageContainer>
  );
}

export default TagsPage;
