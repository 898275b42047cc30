import { useMemo, useState } from 'react';
import { ListChecks } from 'lucide-react';
import { EmptyPanel, ErrorPanel, ReloadButton, SearchBox, useDebouncedValue } from '../../core/kit';
import { foldForSearch } from '../../core/text/foldForSearch';
import {
  Badge,
  Button,
  Checkbox,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
  Select,
  SelectContent,
  SelectItem,
  SelectTrigger,
  SelectValue,
  Skeleton,
} from '../../core/ui';
import {
  DIFFICULTY_LEVELS,
  QUESTION_TYPE_LABELS,
  QUESTION_TYPES,
  type Question,
  type QuestionType,
} from '../model';
import type { TestPart } from './api';
import type { BankTag } from './bank';
import { partLabel } from './labels';

const ALL = 'all';
const collator = new Intl.Collator('vi');

export interface PickerBank {
  questions: Question[] | undefined;
  tags: BankTag[] | undefined;
  loading: boolean;
  failed: boolean;
  reload: () => Promise<unknown>;
}

/** The bank questions that may still join the test, filtered as the author asks. */
export function pickable(
  questions: readonly Question[],
  taken: ReadonlySet<string>,
  filter: { search: string; type: string; difficulty: string; tagId: string },
): Question[] {
  const needle = foldForSearch(filter.search.trim());
  return questions.filter(
    (q) =>
      !taken.has(q.id) &&
      foldForSearch(q.content).includes(needle) &&
      (filter.type === ALL || q.type === filter.type) &&
      (filter.difficulty === ALL || String(q.difficulty) === filter.difficulty) &&
      (filter.tagId === ALL || (q.tagIds ?? []).includes(filter.tagId)),
  );
}

export function QuestionPicker({
  open,
  onOpenChange,
  parts,
  aimedPartId,
  taken,
  bank,
  onPartChosen,
  onAdd,
}: {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  parts: readonly TestPart[];
  aimedPartId: number | null;
  taken: ReadonlySet<string>;
  bank: PickerBank;
  onPartChosen: (partId: number) => void;
  /** Adds the chosen questions in order; the picker closes afterwards. */
  onAdd: (partId: number | null, questionIds: string[]) => Promise<void>;
}) {
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="sm:max-w-3xl">
        {/* Mounted only while open: closing clears search, filters and choice. */}
        {open && (
          <PickerBody
            parts={parts}
            aimedPartId={aimedPartId}
            taken={taken}
            bank={bank}
            onPartChosen={onPartChosen}
            onAdd={async (partId, ids) => {
              await onAdd(partId, ids);
              onOpenChange(false);
            }}
          />
        )}
      </DialogContent>
    </Dialog>
  );
}

function PickerBody({
  parts,
  aimedPartId,
  taken,
  bank,
  onPartChosen,
  onAdd,
}: {
  parts: readonly TestPart[];
  aimedPartId: number | null;
  taken: ReadonlySet<string>;
  bank: PickerBank;
  onPartChosen: (partId: number) => void;
  onAdd: (partId: number | null, questionIds: string[]) => Promise<void>;
}) {
  const withParts = parts.length > 0;
  const [partId, setPartId] = useState<number | null>(
    withParts ? (aimedPartId ?? parts[0]!.id) : null,
  );
  const [search, setSearch] = useState('');
  const [type, setType] = useState<string>(ALL);
  const [difficulty, setDifficulty] = useState<string>(ALL);
  const [tagId, setTagId] = useState<string>(ALL);
  const [chosen, setChosen] = useState<string[]>([]);
  const [adding, setAdding] = useState(false);
  const applied = useDebouncedValue(search, 300);

  const usedTags = useMemo(() => {
    const used = new Set((bank.questions ?? []).flatMap((q) => q.tagIds ?? []));
    return (bank.tags ?? [])
      .filter((t) => used.has(t.id))
      .sort((a, b) => collator.compare(a.name, b.name));
  }, [bank.questions, bank.tags]);

  const rows = useMemo(
    () => pickable(bank.questions ?? [], taken, { search: applied, type, difficulty, tagId }),
    [bank.questions, taken, applied, type, difficulty, tagId],
  );

  const toggle = (id: string) =>
    setChosen((current) =>
      current.includes(id) ? current.filter((c) => c !== id) : [...current, id],
    );

  let list;
  if (bank.failed) {
    list = (
      <ErrorPanel message="Không tải được ngân hàng câu hỏi." onRetry={() => void bank.reload()} />
    );
  } else if (bank.loading) {
    list = (
      <div className="grid gap-2" aria-busy="true">
        {Array.from({ length: 6 }, (_, i) => (
          <Skeleton key={i} className="h-9 w-full" />
        ))}
      </div>
    );
  } else if ((bank.questions ?? []).length === 0) {
    list = (
      <EmptyPanel
        icon={ListChecks}
        title="Ngân hàng câu hỏi trống"
        description="Chưa có câu hỏi nào để đính vào đề thi."
      />
    );
  } else if (rows.length === 0) {
    list = (
      <EmptyPanel
        icon={ListChecks}
        title="Không có câu hỏi phù hợp"
        description="Đổi từ khoá tìm kiếm hoặc bộ lọc, hoặc gỡ câu hỏi đã đính để chọn lại."
      />
    );
  } else {
    list = (
      <ul className="grid max-h-80 gap-1 overflow-y-auto" aria-label="Câu hỏi trong ngân hàng">
        {rows.map((q) => {
          const checked = chosen.includes(q.id);
          const id = `pick-${q.id}`;
          return (
            <li
              key={q.id}
              className="flex items-center gap-3 rounded-md px-2 py-1.5 hover:bg-muted/50"
            >
              <Checkbox id={id} checked={checked} onCheckedChange={() => toggle(q.id)} />
              <label htmlFor={id} className="min-w-0 flex-1 cursor-pointer truncate text-sm">
                {q.content}
              </label>
              <Badge variant="secondary">{QUESTION_TYPE_LABELS[q.type]}</Badge>
            </li>
          );
        })}
      </ul>
    );
  }

  const n = chosen.length;
  return (
    <>
      <DialogHeader>
        <DialogTitle>Thêm câu hỏi</DialogTitle>
        <DialogDescription>
          {withParts
            ? 'Đính câu hỏi có sẵn vào phần đã chọn.'
            : 'Đính câu hỏi có sẵn làm câu hỏi cố định của đề thi.'}
        </DialogDescription>
      </DialogHeader>
      <div className="grid gap-3">
        {withParts && (
          <Select
            value={partId === null ? undefined : String(partId)}
            onValueChange={(value) => {
              setPartId(Number(value));
              onPartChosen(Number(value));
            }}
          >
            <SelectTrigger aria-label="Chọn phần để thêm câu hỏi" className="w-full sm:w-72">
              <SelectValue placeholder="Chọn phần" />
            </SelectTrigger>
            <SelectContent>
              {parts.map((part, index) => (
                <SelectItem key={part.id} value={String(part.id)}>
                  {partLabel(part.name, index)}
                </SelectItem>
              ))}
            </SelectContent>
          </Select>
        )}
        <div className="flex flex-wrap items-center gap-2">
          <SearchBox aria-label="Tìm câu hỏi" value={search} onValueChange={setSearch} />
          <ReloadButton onReload={bank.reload} />
          <Select value={type} onValueChange={setType}>
            <SelectTrigger aria-label="Lọc theo loại" className="w-36">
              <SelectValue />
            </SelectTrigger>
            <SelectContent>
              <SelectItem value={ALL}>Tất cả loại</SelectItem>
              {QUESTION_TYPES.map((t: QuestionType) => (
                <SelectItem key={t} value={t}>
                  {QUESTION_TYPE_LABELS[t]}
                </SelectItem>
              ))}
            </SelectContent>
          </Select>
          <Select value={difficulty} onValueChange={setDifficulty}>
            <SelectTrigger aria-label="Lọc theo độ khó" className="w-36">
              <SelectValue />
            </SelectTrigger>
            <SelectContent>
              <SelectItem value={ALL}>Tất cả độ khó</SelectItem>
              {DIFFICULTY_LEVELS.map((d) => (
                <SelectItem key={d} value={String(d)}>
                  {d}/5
                </SelectItem>
              ))}
            </SelectContent>
          </Select>
          {usedTags.length > 0 && (
            <Select value={tagId} onValueChange={setTagId}>
              <SelectTrigger aria-label="Lọc theo thẻ" className="w-36">
                <SelectValue />
              </SelectTrigger>
              <SelectContent>
                <SelectItem value={ALL}>Tất cả thẻ</SelectItem>
                {usedTags.map((t) => (
                  <SelectItem key={t.id} value={t.id}>
                    {t.name}
                  </SelectItem>
                ))}
              </SelectContent>
            </Select>
          )}
        </div>
        {list}
      </div>
      <DialogFooter className="items-center sm:justify-between">
        <p className="text-sm text-muted-foreground">
          {n > 0 ? `Đã chọn ${n} câu hỏi.` : 'Chưa chọn câu hỏi nào.'}
        </p>
        <Button
          disabled={n === 0}
          loading={adding}
          onClick={async () => {
            setAdding(true);
            try {
              await onAdd(withParts ? partId : null, chosen);
            } finally {
              setAdding(false);
            }
          }}
        >
          {n > 1 ? `Thêm ${n} câu hỏi` : 'Thêm câu hỏi'}
        </Button>
      </DialogFooter>
    </>
  );
}
