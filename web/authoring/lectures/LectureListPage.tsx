import { useState } from 'react';
import { useNavigate } from 'react-router';
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { BookOpen, FileText, PlayCircle, Plus } from 'lucide-react';
import { call, errorMessage } from '../../core/api';
import { deleteLecture, listLectures, type LectureLibraryRow } from '../../core/contract/courses';
import { MISSING, formatDate } from '../../core/dates';
import {
  ConfirmDialog,
  DataTable,
  EmptyPanel,
  PageContainer,
  PageHeader,
  ReloadButton,
  SearchBox,
  useDebouncedValue,
  type DataTableColumn,
} from '../../core/kit';
import { useCanEditOrg } from '../../core/session';
import { Button, toast } from '../../core/ui';
import { CreateLectureDialog } from '../courses/contentDialogs';
import { durationText } from '../courses/rules';
import { StatusBadge } from '../media/vocabulary';
import { LecturePreviewDialog } from '../preview';
import { lectureKeys } from './api';
import type { LectureOrigin } from './LecturePage';

const FROM_LIBRARY: LectureOrigin = { from: '/admin/lectures', label: 'Bài giảng' };

/** "Thời lượng": a video's length or a PDF's page count, when known. */
export function lengthText(row: Pick<LectureLibraryRow, 'kind' | 'durationSec' | 'pages'>) {
  if (row.kind === 'video' && row.durationSec != null) return durationText(row.durationSec);
  if (row.kind === 'pdf' && row.pages != null) return `${row.pages} trang`;
  return MISSING;
}

function KindCell({ kind }: { kind: LectureLibraryRow['kind'] }) {
  if (!kind) return <span>{MISSING}</span>;
  const Icon = kind === 'pdf' ? FileText : PlayCircle;
  return (
    <span className="inline-flex items-center gap-1.5">
      <Icon aria-hidden className="size-4 text-muted-foreground" />
      {kind === 'pdf' ? 'PDF' : 'Video'}
    </span>
  );
}

/** Every lecture of the organization, across courses. */
export function LectureListPage() {
  const navigate = useNavigate();
  const client = useQueryClient();
  const canEdit = useCanEditOrg();
  const [search, setSearch] = useState('');
  const [creating, setCreating] = useState(false);
  const [previewing, setPreviewing] = useState<string | null>(null);
  const [deleting, setDeleting] = useState<LectureLibraryRow | null>(null);
  const term = useDebouncedValue(search.trim(), 300);
  const lectures = useQuery({
    queryKey: lectureKeys.library(term),
    queryFn: ({ signal }) =>
      call(listLectures, { query: { title: term || undefined, limit: 100 }, signal }),
  });

  const open = (row: LectureLibraryRow) =>
    navigate(`/admin/lectures/${row.id}`, { state: FROM_LIBRARY });

  const remove = async (row: LectureLibraryRow) => {
    try {
      await call(deleteLecture, { params: { lectureId: row.id } });
    } catch (error) {
      toast.error(errorMessage(error, 'Xoá bài giảng thất bại.'));
      throw error;
    }
    toast.success('Đã xoá bài giảng.');
    void client.invalidateQueries({ queryKey: lectureKeys.all });
  };

  const columns: DataTableColumn<LectureLibraryRow>[] = [
    {
      id: 'sku',
      header: 'SKU',
      cell: (row) => <span className="tabular-nums">{row.sku ?? MISSING}</span>,
    },
    {
      id: 'title',
      header: 'Bài giảng',
      skeletonWidth: '60%',
      cell: (row) => <span className="font-medium break-words">{row.title}</span>,
    },
    { id: 'kind', header: 'Loại', cell: (row) => <KindCell kind={row.kind} /> },
    {
      id: 'length',
      header: 'Thời lượng',
      cell: (row) => <span className="tabular-nums">{lengthText(row)}</span>,
    },
    {
      id: 'updated',
      header: 'Cập nhật',
      cell: (row) => <span className="tabular-nums">{formatDate(row.updatedAt)}</span>,
    },
    {
      id: 'status',
      header: 'Trạng thái',
      cell: (row) =>
        row.mediaStatus ? <StatusBadge status={row.mediaStatus} /> : <span>{MISSING}</span>,
    },
    {
      id: 'actions',
      header: <span className="sr-only">Thao tác</span>,
      cell: (row) => (
        <div className="flex items-center justify-end gap-1">
          <Button size="sm" variant="ghost" onClick={() => setPreviewing(row.id)}>
            Xem trước
          </Button>
          <Button size="sm" variant="outline" onClick={() => void open(row)}>
            Sửa
          </Button>
          {canEdit && (
            <Button
              size="sm"
              variant="ghost"
              className="text-destructive"
              onClick={() => setDeleting(row)}
            >
              Xoá
            </Button>
          )}
        </div>
      ),
    },
  ];

  return (
    <PageContainer>
      <PageHeader
        title="Bài giảng"
        description="Thư viện bài giảng của tổ chức — mỗi bài giảng thuộc một chương của khoá học."
      />
      <div className="flex flex-wrap items-center gap-2">
        <SearchBox
          aria-label="Tìm bài giảng"
          placeholder="Tìm bài giảng"
          value={search}
          onValueChange={setSearch}
        />
        <ReloadButton onReload={() => lectures.refetch()} loading={lectures.isFetching} />
        {canEdit && (
          <Button className="ml-auto" onClick={() => setCreating(true)}>
            <Plus aria-hidden />
            Tạo bài giảng
          </Button>
        )}
      </div>
      <DataTable
        columns={columns}
        rows={lectures.data}
        rowKey={(row) => row.id}
        loading={lectures.isPending}
        skeletonRows={6}
        error={
          lectures.isError
            ? errorMessage(lectures.error, 'Không tải được danh sách bài giảng.')
            : undefined
        }
        onRetry={() => void lectures.refetch()}
        onRowClick={(row) => void open(row)}
        rowLabel={(row) => row.title}
        caption="Bài giảng"
        empty={
          <EmptyPanel
            icon={BookOpen}
            bare
            title="Chưa có bài giảng nào"
            description="Bài giảng được tạo từ trang Soạn khoá học."
          />
        }
      />
      <CreateLectureDialog open={creating} onOpenChange={setCreating} />
      <ConfirmDialog
        open={deleting !== null}
        onOpenChange={(next) => !next && setDeleting(null)}
        title="Xoá bài giảng?"
        description={
          deleting
            ? `"${deleting.title}" sẽ bị xoá khỏi chương. Chỉ bài giảng ở trạng thái Nháp mới xoá được.`
            : undefined
        }
        confirmLabel="Xoá bài giảng"
        onConfirm={async () => {
          if (deleting) await remove(deleting);
        }}
      />
      {previewing && (
        <LecturePreviewDialog
          lectureId={previewing}
          open
          onOpenChange={(next) => !next && setPreviewing(null)}
        />
      )}
    </PageContainer>
  );
}
