import { useState } from 'react';
import { useNavigate } from 'react-router';
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { ClipboardCheck, Plus } from 'lucide-react';
import { call, errorMessage } from '../../core/api';
import { addLectureItem } from '../../core/contract/courses';
import { listTests, type Test } from '../../core/contract/tests';
import { EmptyPanel, ErrorPanel, SearchBox, useDebouncedValue } from '../../core/kit';
import { foldForSearch } from '../../core/text/foldForSearch';
import {
  Button,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
  Skeleton,
  Spinner,
  toast,
} from '../../core/ui';
import { invalidateAfterItemChange, lectureKeys } from './api';

export interface AddQuizDialogProps {
  lectureId: string;
  open: boolean;
  onOpenChange: (open: boolean) => void;
  /** The lecture page also refreshes every lecture list. */
  allLectures?: boolean;
}

/** A test matches when its folded name contains the folded search text. */
export function filterQuizzes(tests: readonly Test[], search: string): Test[] {
  const needle = foldForSearch(search);
  return tests.filter((test) => foldForSearch(test.name).includes(needle));
}

export function AddQuizDialog({ lectureId, open, onOpenChange, allLectures }: AddQuizDialogProps) {
  const client = useQueryClient();
  const navigate = useNavigate();
  const [search, setSearch] = useState('');
  const [adding, setAdding] = useState<string | null>(null);
  const term = useDebouncedValue(search.trim(), 300);
  const tests = useQuery({
    queryKey: lectureKeys.quizOptions,
    queryFn: ({ signal }) => call(listTests, { query: { limit: 100 }, signal }),
    enabled: open,
  });
  const shown = tests.data ? filterQuizzes(tests.data, term) : [];

  const close = (next: boolean) => {
    if (next || adding !== null) return;
    setSearch('');
    onOpenChange(false);
  };

  const add = async (test: Test) => {
    setAdding(test.id);
    try {
      await call(addLectureItem, {
        params: { lectureId },
        body: { itemType: 'quiz', quizId: test.id },
      });
      void invalidateAfterItemChange(client, lectureId, { allLectures });
      toast.success('Đã thêm bài kiểm tra.');
      setAdding(null);
      setSearch('');
      onOpenChange(false);
    } catch (error) {
      toast.error(errorMessage(error, 'Thêm bài kiểm tra thất bại.'));
      setAdding(null);
    }
  };

  return (
    <Dialog open={open} onOpenChange={close}>
      <DialogContent className="sm:max-w-xl" showCloseButton={adding === null}>
        <DialogHeader>
          <DialogTitle>Thêm bài kiểm tra</DialogTitle>
          <DialogDescription>Chọn đề có sẵn, hoặc tạo đề mới.</DialogDescription>
        </DialogHeader>
        <div className="flex flex-wrap items-center gap-2">
          <SearchBox value={search} onValueChange={setSearch} placeholder="Tìm đề kiểm tra" />
          <Button
            type="button"
            variant="outline"
            className="ml-auto"
            disabled={adding !== null}
            onClick={() => {
              setSearch('');
              onOpenChange(false);
              void navigate('/admin/tests/new');
            }}
          >
            <Plus aria-hidden />
            Tạo đề mới
          </Button>
        </div>
        <div className="max-h-80 overflow-y-auto">
          {tests.isPending ? (
            <div className="flex flex-col gap-2" aria-hidden>
              {[0, 1, 2].map((n) => (
                <Skeleton key={n} className="h-10 w-full" />
              ))}
            </div>
          ) : tests.isError ? (
            <ErrorPanel
              message={errorMessage(tests.error, 'Không tải được danh sách đề kiểm tra.')}
              onRetry={() => void tests.refetch()}
            />
          ) : shown.length === 0 ? (
            <EmptyPanel bare title="Không có kết quả." />
          ) : (
            <ul className="flex flex-col gap-1" aria-label="Đề kiểm tra">
              {shown.map((test) => (
                <li key={test.id}>
                  <button
                    type="button"
                    disabled={adding !== null}
                    aria-busy={adding === test.id || undefined}
                    onClick={() => void add(test)}
                    className="flex w-full items-center gap-3 rounded-md p-2 text-left hover:bg-muted focus-visible:ring-2 focus-visible:ring-ring focus-visible:outline-none disabled:opacity-60"
                  >
                    <ClipboardCheck className="size-4 shrink-0 text-muted-foreground" aria-hidden />
                    <span className="min-w-0 flex-1 truncate">{test.name}</span>
                    {adding === test.id && <Spinner aria-hidden />}
                  </button>
                </li>
              ))}
            </ul>
          )}
        </div>
        <DialogFooter>
          <Button
            type="button"
            variant="outline"
            disabled={adding !== null}
            onClick={() => close(false)}
          >
            Đóng
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
