import { useState } from 'react';
import { useNavigate } from 'react-router';
import { useQueryClient, type UseQueryResult } from '@tanstack/react-query';
import { Layers, Plus } from 'lucide-react';
import { call, errorMessage } from '../../core/api';
import { removeClassContent, type ClassContent } from '../../core/contract/classes';
import { formatDate } from '../../core/dates';
import {
  ConfirmDialog,
  DataTable,
  EmptyPanel,
  Pagination,
  Panel,
  type DataTableColumn,
} from '../../core/kit';
import { useCanEditOrg } from '../../core/session';
import { Badge, Button, toast } from '../../core/ui';
import { invalidateClasses } from './api';
import { AddContentDialog } from './AddContentDialog';
import { ContentTypeBadge } from './badges';
import { contentIdOf, contentTitle } from './rules';

const PAGE_SIZE = 20;

/** Where a content row leads: courses and tests have pages of their own. */
function contentPath(content: ClassContent): string | null {
  const id = contentIdOf(content);
  if (!id) return null;
  if (content.contentType === 'course') return `/admin/courses/${id}`;
  if (content.contentType === 'test') return `/admin/tests/${id}`;
  return null;
}

export function ContentTab({
  classId,
  contents,
}: {
  classId: string;
  contents: UseQueryResult<ClassContent[]>;
}) {
  const navigate = useNavigate();
  const client = useQueryClient();
  const canEdit = useCanEditOrg();
  const [page, setPage] = useState(1);
  const [adding, setAdding] = useState(false);
  const [removing, setRemoving] = useState<ClassContent | null>(null);
  const rows = contents.data ?? [];

  const remove = async (content: ClassContent) => {
    try {
      await call(removeClassContent, {
        params: {
          classId,
          contentType: content.contentType,
          contentId: contentIdOf(content) ?? '',
        },
      });
    } catch (error) {
      toast.error(errorMessage(error, 'Gỡ nội dung thất bại.'));
      throw error;
    }
    toast.success('Đã gỡ nội dung khỏi lớp.');
    void invalidateClasses(client);
  };

  const columns: DataTableColumn<ClassContent>[] = [
    {
      id: 'title',
      header: 'Nội dung',
      skeletonWidth: '60%',
      cell: (content) => (
        <span className="flex flex-wrap items-center gap-2">
          <span className="font-medium">{contentTitle(content)}</span>
          {content.isRequired && <Badge variant="outline">Bắt buộc</Badge>}
        </span>
      ),
    },
    {
      id: 'type',
      header: 'Loại',
      cell: (content) => <ContentTypeBadge type={content.contentType} />,
    },
    {
      id: 'granted',
      header: 'Ngày cấp',
      cell: (content) => <span className="tabular-nums">{formatDate(content.createdAt)}</span>,
    },
    {
      id: 'actions',
      header: 'Thao tác',
      headerClassName: canEdit ? undefined : 'sr-only',
      cell: (content) =>
        canEdit && (
          <Button
            size="sm"
            variant="ghost"
            aria-label={`Gỡ ${contentTitle(content)}`}
            onClick={(event) => {
              event.stopPropagation();
              setRemoving(content);
            }}
          >
            Gỡ
          </Button>
        ),
    },
  ];

  return (
    <Panel
      title={`Nội dung (${rows.length})`}
      description="Các khoá học, chương, bài giảng hoặc đề thi lớp này được mở."
      action={
        canEdit && (
          <Button onClick={() => setAdding(true)}>
            <Plus aria-hidden />
            Thêm nội dung
          </Button>
        )
      }
    >
      <div className="flex flex-col gap-4">
        <DataTable
          columns={columns}
          rows={contents.data ? rows.slice((page - 1) * PAGE_SIZE, page * PAGE_SIZE) : undefined}
          rowKey={(content) => content.id}
          loading={contents.isPending}
          error={
            contents.isError
              ? errorMessage(contents.error, 'Không tải được danh sách nội dung.')
              : undefined
          }
          onRetry={() => void contents.refetch()}
          onRowClick={(content) => {
            const path = contentPath(content);
            if (path) navigate(path);
          }}
          rowLabel={contentTitle}
          caption="Nội dung của lớp"
          empty={
            <EmptyPanel
              icon={Layers}
              bare
              title="Lớp chưa có nội dung nào"
              description="Thêm khoá học, chương, bài giảng hoặc đề thi để mở cho lớp."
            />
          }
        />
        <Pagination page={page} total={rows.length} itemWord="nội dung" onPageChange={setPage} />
      </div>
      <AddContentDialog classId={classId} present={rows} open={adding} onOpenChange={setAdding} />
      <ConfirmDialog
        open={removing !== null}
        onOpenChange={(next) => !next && setRemoving(null)}
        title="Gỡ nội dung khỏi lớp?"
        description={
          removing
            ? `"${contentTitle(removing)}" sẽ bị gỡ khỏi lớp, học viên không còn được mở nội dung này qua lớp.`
            : undefined
        }
        confirmLabel="Gỡ nội dung"
        onConfirm={async () => {
          if (removing) await remove(removing);
        }}
      />
    </Panel>
  );
}
