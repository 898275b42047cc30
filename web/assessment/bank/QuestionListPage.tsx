import { useMemo, useState } from 'react';
import { useNavigate } from 'react-router';
import { useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import { Copy, Pencil, Plus, Trash2 } from 'lucide-react';
import { errorMessage } from '../../core/api';
import {
  ConfirmDialog,
  DataTable,
  EmptyPanel,
  Pagination,
  SearchBox,
  useDebouncedValue,
  type DataTableColumn,
} from '../../core/kit';
import { matchesSearch } from '../../core/text/foldForSearch';
import {
  Button,
  Select,
  SelectContent,
  SelectItem,
  SelectTrigger,
  SelectValue,
  toast,
} from '../../core/ui';
import {
  QUESTION_STATUS_LABELS,
  QUESTION_TYPES,
  QUESTION_TYPE_LABELS,
  type QuestionStatus,
  type QuestionType,
} from '../model';
import { copyQuestion, fetchQuestions, removeQuestion, type BankQuestion } from './api';
import { bankKeys } from './keys';
import { QuestionStatusBadge } from './StatusBadge';
import { useCanEditBank } from './permissions';
import { RowAction } from './RowAction';
import { cutText, pageOf, useListPage } from './text';

export function deleteQuestionText(content: string): string {
  return `“${cutText(content, 120)}” sẽ bị xoá vĩnh viễn. Những đề thi đang dùng câu hỏi này có thể bị ảnh hưởng.`;
}

/** The questions tab: the bank, filtered by the service, searched and paged here. */
export function QuestionListPage() {
  const navigate = useNavigate();
  const client = useQueryClient();
  const canEdit = useCanEditBank();
  const [search, setSearch] = useState('');
  const [type, setType] = useState<QuestionType | 'all'>('all');
  const [status, setStatus] = useState<QuestionStatus | 'all'>('all');
  const [deleting, setDeleting] = useState<BankQuestion | null>(null);
  const term = useDebouncedValue(search, 300);

  const list = useQuery({
    queryKey: bankKeys.questions.bank(type, status),
    queryFn: ({ signal }) => fetchQuestions({ type, status }, signal),
  });

  const [page, setPage] = useListPage(JSON.stringify([term, type, status]));

  const rows = useMemo(
    () => (list.data ?? []).filter((q) => matchesSearch(q.content, term)),
    [list.data, term],
  );

  const clone = useMutation({
    mutationFn: (question: BankQuestion) => copyQuestion(question.id),
    onSuccess: async (copy) => {
      toast.success('Đã nhân bản câu hỏi thành bản nháp.');
      await client.invalidateQueries({ queryKey: bankKeys.questions.all });
      navigate(`/admin/questions/${copy.id}`);
    },
    onError: (error) => toast.error(errorMessage(error, 'Nhân bản câu hỏi thất bại.')),
  });

  const confirmDelete = async () => {
    if (!deleting) return;
    try {
      await removeQuestion(deleting.id);
    } catch (error) {
      toast.error(errorMessage(error, 'Xoá câu hỏi thất bại.'));
      throw error;
    }
    await client.invalidateQueries({ queryKey: bankKeys.questions.all });
    toast.success('Đã xoá câu hỏi.');
  };

  const columns: DataTableColumn<BankQuestion>[] = [
    {
      id: 'content',
      header: 'Nội dung',
      className: 'max-w-0 w-full',
      cell: (q) => (
        <span className="block truncate" title={q.content}>
          {q.content}
        </span>
      ),
    },
    {
      id: 'type',
      header: 'Loại',
      className: 'whitespace-nowrap',
      cell: (q) => QUESTION_TYPE_LABELS[q.type],
    },
    {
      id: 'difficulty',
      header: 'Độ khó',
      className: 'whitespace-nowrap tabular-nums',
      cell: (q) => `${q.difficulty}/5`,
    },
    {
      id: 'status',
      header: 'Trạng thái',
      cell: (q) => <QuestionStatusBadge status={q.status} />,
    },
  ];
  if (canEdit) {
    columns.push({
      id: 'actions',
      header: 'Thao tác',
      className: 'whitespace-nowrap',
      cell: (q) => {
        const cloning = clone.isPending && clone.variables?.id === q.id;
        return (
          <div className="flex items-center gap-1">
            <RowAction label="Sửa" onClick={() => navigate(`/admin/questions/${q.id}`)}>
              <Pencil aria-hidden="true" />
            </RowAction>
            <RowAction
              label="Nhân bản"
              loading={cloning}
              disabled={cloning}
              onClick={() => clone.mutate(q)}
            >
              <Copy aria-hidden="true" />
            </RowAction>
            <RowAction label="Xoá" onClick={() => setDeleting(q)}>
              <Trash2 aria-hidden="true" />
            </RowAction>
          </div>
        );
      },
    });
  }

  return (
    <div className="flex flex-col gap-4">
      <div className="flex flex-wrap items-center gap-2">
        <SearchBox
          value={search}
          onValueChange={setSearch}
          aria-label="Tìm câu hỏi"
          placeholder="Tìm theo nội dung câu hỏi…"
        />
        <Select value={type} onValueChange={(value) => setType(value as QuestionType | 'all')}>
          <SelectTrigger aria-label="Loại câu hỏi" className="w-44">
            <SelectValue />
          </SelectTrigger>
          <SelectContent>
            <SelectItem value="all">Tất cả loại</SelectItem>
            {QUESTION_TYPES.map((t) => (
              <SelectItem key={t} value={t}>
                {QUESTION_TYPE_LABELS[t]}
              </SelectItem>
            ))}
          </SelectContent>
        </Select>
        <Select
          value={status}
          onValueChange={(value) => setStatus(value as QuestionStatus | 'all')}
        >
          <SelectTrigger aria-label="Trạng thái" className="w-44">
            <SelectValue />
          </SelectTrigger>
          <SelectContent>
            <SelectItem value="all">Tất cả trạng thái</SelectItem>
            <SelectItem value="draft">{QUESTION_STATUS_LABELS.draft}</SelectItem>
            <SelectItem value="published">{QUESTION_STATUS_LABELS.published}</SelectItem>
          </SelectContent>
        </Select>
        {canEdit && (
          <Button className="sm:ml-auto" onClick={() => navigate('/admin/questions/new')}>
            <Plus aria-hidden="true" />
            Tạo câu hỏi
          </Button>
        )}
      </div>
      <DataTable
        caption="Ngân hàng câu hỏi"
        columns={columns}
        rows={pageOf(rows, page)}
        rowKey={(q) => q.id}
        loading={list.isPending}
        error={list.isError ? errorMessage(list.error, 'Không tải được danh sách câu hỏi.') : null}
        errorTitle="Không tải được danh sách câu hỏi."
        onRetry={() => void list.refetch()}
        onRowClick={(q) => navigate(`/admin/questions/${q.id}`)}
        rowLabel={(q) => cutText(q.content, 80)}
        empty={
          <EmptyPanel
            bare
            title="Không tìm thấy câu hỏi nào"
            description="Thử đổi bộ lọc, từ khoá tìm kiếm hoặc tạo câu hỏi đầu tiên."
          />
        }
      />
      <Pagination page={page} total={rows.length} itemWord="câu hỏi" onPageChange={setPage} />
      <ConfirmDialog
        open={deleting !== null}
        onOpenChange={(open) => {
          if (!open) setDeleting(null);
        }}
        title="Xoá câu hỏi này?"
        description={deleting ? deleteQuestionText(deleting.content) : undefined}
        confirmLabel="Xoá câu hỏi"
        onConfirm={confirmDelete}
      />
    </div>
  );
}

export default QuestionListPage;
