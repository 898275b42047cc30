import { useEffect, useMemo, useState } from 'react';
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { ChevronDown, ChevronUp, ListPlus, MoreHorizontal, Plus, Sparkles } from 'lucide-react';
import { errorMessage } from '../../core/api';
import { ConfirmDialog, EmptyPanel, ErrorPanel, Panel } from '../../core/kit';
import { ReorderList } from '../../core/kit/ReorderList';
import { queryKeys } from '../../core/query';
import {
  Button,
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuTrigger,
  Skeleton,
  toast,
} from '../../core/ui';
import type { Question } from '../model';
import {
  addFixedQuestion,
  addPart,
  addQuestionToPart,
  fetchFixedQuestions,
  fetchParts,
  removeFixedQuestion,
  removePart,
  removeQuestionFromPart,
  renamePart,
  saveFixedOrder,
  savePartOrder,
  savePartsOrder,
  type TestPart,
  type TestQuestionRef,
} from './api';
import { fetchBank, fetchBankTags } from './bank';
import { partLabel } from './labels';
import { DelayedOrderSave } from './orderSave';
import { PartDialog } from './PartDialog';
import { QuestionPicker, type PickerBank } from './QuestionPicker';
import { QuestionRow } from './QuestionRow';
import { QuickCreateDialog } from './QuickCreateDialog';

type Removal =
  | { kind: 'one'; questionId: string; partId: number | null }
  | { kind: 'all' }
  | { kind: 'part'; part: TestPart; index: number };

/** The test's questions: a fixed list or titled parts, with adding, removing and ordering. */
export function QuestionsCard({ testId, canEdit }: { testId: string; canEdit: boolean }) {
  const queryClient = useQueryClient();
  const partsKey = queryKeys.tests.parts(testId);
  const fixedKey = queryKeys.tests.questions(testId);
  const parts = useQuery({
    queryKey: partsKey,
    queryFn: ({ signal }) => fetchParts(testId, signal),
  });
  const fixed = useQuery({
    queryKey: fixedKey,
    queryFn: ({ signal }) => fetchFixedQuestions(testId, signal),
  });
  const bankQuery = useQuery({
    queryKey: queryKeys.tests.pickerBank(testId),
    queryFn: ({ signal }) => fetchBank(signal),
  });
  const tagsQuery = useQuery({
    queryKey: queryKeys.tests.pickerTags,
    queryFn: ({ signal }) => fetchBankTags(signal),
  });
  const bankById = useMemo(
    () => new Map((bankQuery.data ?? []).map((q) => [q.id, q] as const)),
    [bankQuery.data],
  );

  const [expanded, setExpanded] = useState(true);
  const [picker, setPicker] = useState<{ open: boolean; partId: number | null }>({
    open: false,
    partId: null,
  });
  const [lastPickedPart, setLastPickedPart] = useState<number | null>(null);
  const [creating, setCreating] = useState(false);
  const [partDialog, setPartDialog] = useState<{ open: boolean; part: TestPart | null }>({
    open: false,
    part: null,
  });
  const [removal, setRemoval] = useState<Removal | null>(null);

  // The fixed list's order is the page's own while a new order waits or is on its way.
  const [localOrder, setLocalOrder] = useState<string[] | null>(null);
  const [orderSaver] = useState(
    () =>
      new DelayedOrderSave({
        send: async (ids) => {
          const saved = await saveFixedOrder(testId, ids);
          queryClient.setQueryData(fixedKey, saved);
        },
        onFailure: (error) => {
          toast.error(errorMessage(error, 'Lưu thứ tự câu hỏi thất bại.'));
          void queryClient.invalidateQueries({ queryKey: fixedKey });
        },
        onBusyChange: (busy) => {
          if (!busy) setLocalOrder(null);
        },
      }),
  );
  // Leaving the screen sends a waiting order at once instead of dropping it.
  useEffect(() => () => void orderSaver.flush(), [orderSaver]);

  const partList = useMemo(() => parts.data ?? [], [parts.data]);
  const hasParts = partList.length > 0;
  const fixedRefs = useMemo(() => {
    const refs = fixed.data ?? [];
    if (!localOrder) return refs;
    const byId = new Map(refs.map((r) => [r.questionId, r] as const));
    const ordered = localOrder.flatMap((id) => byId.get(id) ?? []);
    return [...ordered, ...refs.filter((r) => !localOrder.includes(r.questionId))];
  }, [fixed.data, localOrder]);

  const taken = useMemo(
    () =>
      new Set([
        ...fixedRefs.map((r) => r.questionId),
        ...partList.flatMap((p) => p.questions.map((r) => r.questionId)),
      ]),
    [fixedRefs, partList],
  );
  const count = hasParts
    ? partList.reduce((sum, p) => sum + p.questions.length, 0)
    : fixedRefs.length;

  const refreshStructure = () =>
    Promise.all([
      queryClient.invalidateQueries({ queryKey: partsKey }),
      queryClient.invalidateQueries({ queryKey: fixedKey }),
    ]);

  const bank: PickerBank = {
    questions: bankQuery.data,
    tags: tagsQuery.data,
    loading: bankQuery.isPending,
    failed: bankQuery.isError,
    reload: () => Promise.all([bankQuery.refetch(), tagsQuery.refetch()]),
  };

  const openPicker = (partId: number | null) => setPicker({ open: true, partId });
  const firstPartId = partList[0]?.id ?? null;
  const lastPartId = partList.at(-1)?.id ?? null;

  async function addChosen(partId: number | null, ids: string[]) {
    if (hasParts && partId === null) return;
    let added = 0;
    let failed = 0;
    for (const id of ids) {
      try {
        if (partId === null) await addFixedQuestion(testId, id);
        else await addQuestionToPart(testId, partId, id);
        added += 1;
      } catch {
        failed += 1;
      }
    }
    await refreshStructure();
    if (added > 0) {
      toast.success(
        partId === null
          ? `Đã thêm ${added} câu hỏi vào đề thi.`
          : `Đã thêm ${added} câu hỏi vào phần.`,
      );
    }
    if (failed > 0) toast.error(`${failed} câu hỏi thêm thất bại.`);
  }

  async function placeCreated(question: Question) {
    const target = hasParts
      ? (partList.find((p) => p.id === lastPickedPart)?.id ?? firstPartId)
      : null;
    try {
      if (target === null) {
        await addFixedQuestion(testId, question.id);
        toast.success('Đã tạo câu hỏi và thêm vào đề thi.');
      } else {
        await addQuestionToPart(testId, target, question.id);
        toast.success('Đã tạo câu hỏi và thêm vào phần.');
      }
    } catch (error) {
      toast.error(errorMessage(error, 'Tạo câu hỏi thành công nhưng chưa thêm vào đề.'));
    }
    await Promise.all([refreshStructure(), bankQuery.refetch()]);
  }

  async function savePart(name: string) {
    const editing = partDialog.part;
    try {
      if (editing) {
        // Only a real change is sent; clearing a name sends null.
        if (name.trim() !== (editing.name ?? '')) await renamePart(testId, editing.id, name);
        toast.success('Đã lưu phần.');
      } else {
        await addPart(testId, name);
        toast.success('Đã thêm phần.');
      }
    } catch (error) {
      toast.error(errorMessage(error, editing ? 'Lưu phần thất bại.' : 'Thêm phần thất bại.'));
      throw error;
    }
    setPartDialog({ open: false, part: null });
    await queryClient.invalidateQueries({ queryKey: partsKey });
  }

  async function movePart(index: number, by: -1 | 1) {
    const ids = partList.map((p) => p.id);
    const [moved] = ids.splice(index, 1);
    ids.splice(index + by, 0, moved!);
    try {
      await savePartsOrder(testId, ids);
    } catch (error) {
      toast.error(errorMessage(error, 'Sắp xếp phần thất bại.'));
    }
    await queryClient.invalidateQueries({ queryKey: partsKey });
  }

  function reorderPart(part: TestPart, ids: string[]) {
    // Shown at once; fresh part data replaces it whenever it arrives.
    queryClient.setQueryData<TestPart[]>(partsKey, (current) =>
      current?.map((p) =>
        p.id === part.id
          ? { ...p, questions: ids.map((questionId, position) => ({ questionId, position })) }
          : p,
      ),
    );
    savePartOrder(testId, part.id, ids).catch((error: unknown) => {
      toast.error(errorMessage(error, 'Lưu thứ tự câu hỏi thất bại.'));
      void queryClient.invalidateQueries({ queryKey: partsKey });
    });
  }

  async function confirmRemoval() {
    if (!removal) return;
    if (removal.kind === 'part') {
      try {
        await removePart(testId, removal.part.id);
      } catch (error) {
        toast.error(errorMessage(error, 'Xoá phần thất bại.'));
        throw error;
      }
      toast.success('Đã xoá phần.');
      await queryClient.invalidateQueries({ queryKey: partsKey });
      return;
    }
    if (removal.kind === 'all') {
      try {
        for (const ref of fixedRefs) await removeFixedQuestion(testId, ref.questionId);
      } catch (error) {
        toast.error(errorMessage(error, 'Gỡ toàn bộ câu hỏi thất bại.'));
        await queryClient.invalidateQueries({ queryKey: fixedKey });
        throw error;
      }
      toast.success('Đã gỡ toàn bộ câu hỏi cố định.');
      await queryClient.invalidateQueries({ queryKey: fixedKey });
      return;
    }
    try {
      if (removal.partId === null) await removeFixedQuestion(testId, removal.questionId);
      else await removeQuestionFromPart(testId, removal.partId, removal.questionId);
    } catch (error) {
      toast.error(errorMessage(error, 'Gỡ câu hỏi thất bại.'));
      throw error;
    }
    toast.success('Đã gỡ câu hỏi khỏi đề thi.');
    await refreshStructure();
  }

  const rowFor = (
    ref: TestQuestionRef,
    number: number,
    partId: number | null,
    reorder: Parameters<typeof QuestionRow>[0]['reorder'],
  ) => (
    <QuestionRow
      number={number}
      questionId={ref.questionId}
      bankEntry={bankById.get(ref.questionId)}
      expanded={expanded}
      canEdit={canEdit}
      reorder={reorder}
      onRemove={() => setRemoval({ kind: 'one', questionId: ref.questionId, partId })}
    />
  );
  const rowLabel = (ref: TestQuestionRef, refs: readonly TestQuestionRef[]) =>
    `Câu ${refs.indexOf(ref) + 1}`;

  let body;
  if (parts.isError || fixed.isError) {
    const retry = parts.isError ? parts : fixed;
    body = (
      <ErrorPanel
        message={
          parts.isError
            ? 'Không tải được các phần của đề thi.'
            : 'Không tải được câu hỏi của đề thi.'
        }
        onRetry={() => void retry.refetch()}
      />
    );
  } else if (parts.isPending || fixed.isPending) {
    body = (
      <div className="grid gap-2" aria-busy="true">
        {[0, 1, 2].map((i) => (
          <Skeleton key={i} className="h-12 w-full" />
        ))}
      </div>
    );
  } else if (hasParts) {
    body = (
      <ol className="grid gap-4" aria-label="Các phần của đề thi">
        {partList.map((part, index) => {
          const label = partLabel(part.name, index);
          const items = part.questions.map((r) => ({ ...r, id: r.questionId }));
          return (
            <li key={part.id} className="grid gap-2 rounded-lg border p-3">
              <div className="flex flex-wrap items-center gap-2">
                <h3 className="font-semibold">{label}</h3>
                <span className="text-sm text-muted-foreground">
                  {part.questions.length} câu hỏi
                </span>
                {canEdit && (
                  <div className="ml-auto flex flex-wrap gap-1">
                    {index > 0 && (
                      <Button size="sm" variant="ghost" onClick={() => void movePart(index, -1)}>
                        <ChevronUp aria-hidden="true" />
                        Lên
                      </Button>
                    )}
                    {index < partList.length - 1 && (
                      <Button size="sm" variant="ghost" onClick={() => void movePart(index, 1)}>
                        <ChevronDown aria-hidden="true" />
                        Xuống
                      </Button>
                    )}
                    <Button size="sm" variant="outline" onClick={() => openPicker(part.id)}>
                      Thêm câu hỏi
                    </Button>
                    <Button
                      size="sm"
                      variant="ghost"
                      onClick={() => setPartDialog({ open: true, part })}
                    >
                      Sửa
                    </Button>
                    <Button
                      size="sm"
                      variant="ghost"
                      className="text-destructive"
                      onClick={() => setRemoval({ kind: 'part', part, index })}
                    >
                      Xoá
                    </Button>
                  </div>
                )}
              </div>
              {items.length === 0 ? (
                <p className="text-sm text-muted-foreground">Chưa có câu hỏi nào trong phần này.</p>
              ) : (
                <ReorderList
                  items={items}
                  label={`Câu hỏi của ${label}`}
                  disabled={!canEdit}
                  getLabel={(item) => rowLabel(item, items)}
                  className="gap-2"
                  onReorder={(ids) => reorderPart(part, ids)}
                  renderItem={(item, state) => rowFor(item, state.index + 1, part.id, state)}
                />
              )}
            </li>
          );
        })}
      </ol>
    );
  } else if (fixedRefs.length === 0) {
    body = (
      <EmptyPanel
        icon={ListPlus}
        title="Chưa có câu hỏi nào"
        description="Thêm câu hỏi từ ngân hàng câu hỏi, hoặc nhóm chúng bằng cách thêm phần trước."
        action={
          canEdit ? (
            <Button onClick={() => openPicker(null)}>Thêm câu hỏi đầu tiên</Button>
          ) : undefined
        }
      />
    );
  } else {
    const items = fixedRefs.map((r) => ({ ...r, id: r.questionId }));
    body = (
      <ReorderList
        items={items}
        label="Câu hỏi cố định"
        disabled={!canEdit}
        getLabel={(item) => rowLabel(item, items)}
        className="gap-2"
        onReorder={(ids) => {
          setLocalOrder(ids);
          orderSaver.drop(ids);
        }}
        renderItem={(item, state) => rowFor(item, state.index + 1, null, state)}
      />
    );
  }

  const nonEmpty = hasParts || fixedRefs.length > 0;
  return (
    <Panel
      title={`Câu hỏi (${count})`}
      description={
        hasParts
          ? 'Mỗi phần là một nhóm có tiêu đề. Khi đề đã có phần, mọi câu hỏi phải nằm trong một phần.'
          : 'Câu hỏi của đề, theo một danh sách chung. Thêm phần nếu muốn nhóm chúng theo tiêu đề.'
      }
      action={
        <div className="flex flex-wrap gap-2">
          {canEdit && (
            <DropdownMenu>
              <DropdownMenuTrigger asChild>
                <Button variant="outline" size="sm">
                  <MoreHorizontal aria-hidden="true" />
                  Thêm tuỳ chọn
                </Button>
              </DropdownMenuTrigger>
              <DropdownMenuContent align="end">
                <DropdownMenuItem
                  disabled={fixedRefs.length > 0}
                  onSelect={() => setPartDialog({ open: true, part: null })}
                  className="flex-col items-start"
                >
                  Thêm phần
                  {fixedRefs.length > 0 && (
                    <span className="text-xs text-muted-foreground">
                      Gỡ câu hỏi cố định trước khi thêm phần.
                    </span>
                  )}
                </DropdownMenuItem>
                {!hasParts && (
                  <DropdownMenuItem
                    disabled={fixedRefs.length === 0}
                    onSelect={() => setRemoval({ kind: 'all' })}
                  >
                    Gỡ tất cả
                  </DropdownMenuItem>
                )}
              </DropdownMenuContent>
            </DropdownMenu>
          )}
          {count > 0 && (
            <Button variant="ghost" size="sm" onClick={() => setExpanded((e) => !e)}>
              {expanded ? 'Thu gọn tất cả' : 'Mở rộng tất cả'}
            </Button>
          )}
          {canEdit && (
            <>
              <Button size="sm" variant="outline" onClick={() => openPicker(firstPartId)}>
                <Plus aria-hidden="true" />
                Thêm câu hỏi
              </Button>
              <Button size="sm" variant="outline" onClick={() => setCreating(true)}>
                <Sparkles aria-hidden="true" />
                Tạo câu hỏi
              </Button>
            </>
          )}
        </div>
      }
    >
      <div className="grid gap-4">
        {body}
        {canEdit && nonEmpty && !parts.isError && (
          <div className="flex flex-wrap gap-2">
            <Button size="sm" variant="outline" onClick={() => openPicker(lastPartId)}>
              <Plus aria-hidden="true" />
              Thêm câu hỏi
            </Button>
            <Button size="sm" variant="outline" onClick={() => setCreating(true)}>
              <Sparkles aria-hidden="true" />
              Tạo câu hỏi
            </Button>
          </div>
        )}
      </div>

      <QuestionPicker
        open={picker.open}
        onOpenChange={(open) => setPicker((p) => ({ ...p, open }))}
        parts={partList}
        aimedPartId={picker.partId}
        taken={taken}
        bank={bank}
        onPartChosen={setLastPickedPart}
        onAdd={async (partId, ids) => {
          if (partId !== null) setLastPickedPart(partId);
          await addChosen(partId, ids);
        }}
      />
      <QuickCreateDialog open={creating} onOpenChange={setCreating} onCreated={placeCreated} />
      <PartDialog
        open={partDialog.open}
        editing={partDialog.part !== null}
        initialName={partDialog.part?.name ?? ''}
        onOpenChange={(open) => !open && setPartDialog({ open: false, part: null })}
        onSave={savePart}
      />
      <ConfirmDialog
        open={removal !== null}
        onOpenChange={(open) => !open && setRemoval(null)}
        {...removalTexts(removal, bankById, fixedRefs.length)}
        onConfirm={confirmRemoval}
      />
    </Panel>
  );
}

function removalTexts(
  removal: Removal | null,
  bankById: ReadonlyMap<string, Question>,
  fixedCount: number,
): { title: string; description: string; confirmLabel: string } {
  if (removal?.kind === 'part') {
    const name = removal.part.name ? `"${removal.part.name}"` : 'chưa đặt tên';
    return {
      title: 'Xoá phần?',
      description: `Phần ${name} (${removal.part.questions.length} câu hỏi) sẽ bị xoá. Các câu hỏi vẫn còn trong ngân hàng câu hỏi.`,
      confirmLabel: 'Xoá phần',
    };
  }
  if (removal?.kind === 'all') {
    return {
      title: 'Gỡ toàn bộ câu hỏi cố định?',
      description: `Toàn bộ ${fixedCount} câu hỏi cố định sẽ được gỡ khỏi đề thi. Các câu hỏi vẫn còn trong ngân hàng câu hỏi.`,
      confirmLabel: 'Gỡ tất cả',
    };
  }
  const content = removal ? bankById.get(removal.questionId)?.content : undefined;
  return {
    title: 'Gỡ câu hỏi khỏi đề thi?',
    description: content
      ? `"${content}" sẽ không còn xuất hiện trong đề thi này.`
      : 'Câu hỏi này sẽ không còn xuất hiện trong đề thi.',
    confirmLabel: 'Gỡ câu hỏi',
  };
}
