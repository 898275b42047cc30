import { useEffect, useState } from 'react';
import { Link, useLocation, useNavigate, useParams } from 'react-router';
import { useQuery, useQueryClient, type QueryClient } from '@tanstack/react-query';
import { GripVertical, Plus } from 'lucide-react';
import { call, errorMessage } from '../../core/api';
import {
  chapterById,
  deleteLecture,
  lectureById,
  lectureItems,
  orderLectureItems,
  replaceLectureTags,
  updateLecture,
  type Lecture,
  type LectureItem,
} from '../../core/contract/courses';
import { useBreadcrumbLabel } from '../../core/frame';
import {
  ConfirmDialog,
  EmptyPanel,
  ErrorPanel,
  FormField,
  LeavePageGuard,
  LoadingPanel,
  PageContainer,
  PageHeader,
  ReloadButton,
} from '../../core/kit';
import { ReorderList } from '../../core/kit/ReorderList';
import { useCanEditOrg } from '../../core/session';
import {
  Button,
  Card,
  CardAction,
  CardContent,
  CardHeader,
  CardTitle,
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuTrigger,
  Input,
  Skeleton,
  Textarea,
  toast,
} from '../../core/ui';
import { validateDetails, type DetailErrors } from '../courses/rules';
import { TagPicker } from '../courses/TagPicker';
import { LecturePreviewDialog } from '../preview';
import { lectureKeys } from './api';
import { AddMediaDialog, type MediaItemKind } from './AddMediaDialog';
import { AddQuizDialog } from './AddQuizDialog';
import { ItemKindIcon, ItemMenu, removeItem } from './itemParts';
import { RenameItemDialog } from './RenameItemDialog';
import {
  DelayedOrderSave,
  cardFromLecture,
  itemDetail,
  itemDisplayName,
  lectureUpdateBody,
  refreshCard,
  type LectureCard,
} from './rules';

/** Where the back link leads; screens opening a lecture pass it as navigation state. */
export interface LectureOrigin {
  from: string;
  label: string;
}

const LIBRARY_ORIGIN: LectureOrigin = { from: '/admin/lectures', label: 'Bài giảng' };

function originOf(state: unknown): LectureOrigin {
  const candidate = state as Partial<LectureOrigin> | null;
  return typeof candidate?.from === 'string' && typeof candidate.label === 'string'
    ? { from: candidate.from, label: candidate.label }
    : LIBRARY_ORIGIN;
}

export function LecturePage() {
  const { lectureId = '' } = useParams();
  const origin = originOf(useLocation().state);
  const lecture = useQuery({
    queryKey: lectureKeys.one(lectureId),
    queryFn: ({ signal }) => call(lectureById, { params: { lectureId }, signal }),
    refetchOnMount: 'always',
  });
  useBreadcrumbLabel(lectureId, lecture.data?.title);

  if (lecture.isPending) {
    return (
      <PageContainer>
        <Skeleton className="h-8 w-1/3" />
        <LoadingPanel rows={4} />
      </PageContainer>
    );
  }
  if (lecture.isError || !lecture.data) {
    return (
      <PageContainer>
        <PageHeader title="Bài giảng" back={{ label: origin.label, to: origin.from }} />
        <ErrorPanel
          message={errorMessage(lecture.error, 'Không tìm thấy bài giảng.')}
          onRetry={() => void lecture.refetch()}
        />
      </PageContainer>
    );
  }
  return (
    <LectureEditor
      key={lectureId}
      lecture={lecture.data}
      lectureAt={lecture.dataUpdatedAt}
      reloadLecture={async () => (await lecture.refetch()).data}
      origin={origin}
    />
  );
}

function invalidateAfterOrder(client: QueryClient, lectureId: string) {
  return Promise.all([
    client.invalidateQueries({ queryKey: lectureKeys.items(lectureId) }),
    client.invalidateQueries({ queryKey: lectureKeys.one(lectureId) }),
    client.invalidateQueries({ queryKey: lectureKeys.all }),
    client.invalidateQueries({ queryKey: ['courses', 'unlock'] }),
  ]);
}

function LectureEditor({
  lecture,
  lectureAt,
  reloadLecture,
  origin,
}: {
  lecture: Lecture;
  lectureAt: number;
  reloadLecture: () => Promise<Lecture | undefined>;
  origin: LectureOrigin;
}) {
  const client = useQueryClient();
  const navigate = useNavigate();
  const canEdit = useCanEditOrg();
  const lectureId = lecture.id;

  const chapter = useQuery({
    queryKey: lectureKeys.chapter(lecture.chapterId),
    queryFn: ({ signal }) =>
      call(chapterById, { params: { chapterId: lecture.chapterId }, signal }),
  });
  const items = useQuery({
    queryKey: lectureKeys.items(lectureId),
    queryFn: ({ signal }) => call(lectureItems, { params: { lectureId }, signal }),
  });

  // The card follows fresh lecture data only where it holds no unsaved edits.
  const [card, setCard] = useState<LectureCard>(() => cardFromLecture(lecture));
  const [cardAt, setCardAt] = useState(lectureAt);
  if (cardAt !== lectureAt) {
    setCardAt(lectureAt);
    setCard(refreshCard(card, lecture));
  }
  const [errors, setErrors] = useState<DetailErrors>({});
  const [saving, setSaving] = useState(false);
  const [savingTags, setSavingTags] = useState(false);
  const [deleting, setDeleting] = useState(false);
  const [deleted, setDeleted] = useState(false);

  // A dropped order waits 5 s; the page shows its own copy meanwhile. A copy made from older
  // data than what is cached now is stale and no longer shown.
  const [copy, setCopy] = useState<{ at: number; items: LectureItem[] } | null>(null);
  const [orderSave] = useState(
    () =>
      new DelayedOrderSave((orderedIds) => {
        void (async () => {
          try {
            await call(orderLectureItems, { params: { lectureId }, body: { orderedIds } });
          } catch (error) {
            toast.error(errorMessage(error, 'Không lưu được thứ tự.'));
          }
          await invalidateAfterOrder(client, lectureId);
        })();
      }),
  );
  useEffect(() => {
    // Fresh items replace the copy, so an order still waiting no longer describes the screen.
    orderSave.discard();
  }, [items.dataUpdatedAt, orderSave]);
  // Leaving sends a waiting order at once instead of dropping it. Closing the window cannot
  // wait for a call, so the browser asks first while an order is waiting.
  useEffect(() => () => orderSave.flush(), [orderSave]);
  useEffect(() => {
    const onBeforeUnload = (event: BeforeUnloadEvent) => {
      if (!orderSave.pending) return;
      event.preventDefault();
      event.returnValue = '';
    };
    window.addEventListener('beforeunload', onBeforeUnload);
    return () => window.removeEventListener('beforeunload', onBeforeUnload);
  }, [orderSave]);

  const shown =
    copy && copy.at === items.dataUpdatedAt ? copy.items : (items.data ?? ([] as LectureItem[]));

  const [adding, setAdding] = useState<MediaItemKind | null>(null);
  const [addingQuiz, setAddingQuiz] = useState(false);
  const [renaming, setRenaming] = useState<LectureItem | null>(null);
  const [preview, setPreview] = useState<{ itemId: number | null } | null>(null);

  const refresh = async () => {
    orderSave.discard();
    setCopy(null);
    const [fresh] = await Promise.all([reloadLecture(), items.refetch()]);
    if (fresh) setCard(cardFromLecture(fresh));
  };

  const save = async () => {
    const problems = validateDetails(
      { name: card.title, description: card.description },
      'Vui lòng nhập tên bài giảng',
    );
    setErrors(problems);
    if (problems.name || problems.description) return;
    setSaving(true);
    try {
      const saved = await call(updateLecture, {
        params: { lectureId },
        body: lectureUpdateBody(card, lecture),
      });
      setCard((current) => ({
        ...current,
        title: saved.title,
        description: saved.description ?? '',
        infoDirty: false,
      }));
      client.setQueryData(lectureKeys.one(lectureId), saved);
      void client.invalidateQueries({ queryKey: lectureKeys.all });
      toast.success('Đã lưu bài giảng.');
    } catch (error) {
      toast.error(errorMessage(error, 'Lưu bài giảng thất bại.'));
    } finally {
      setSaving(false);
    }
  };

  const saveTags = async () => {
    setSavingTags(true);
    const tagIds = card.tagIds;
    try {
      await call(replaceLectureTags, { params: { lectureId }, body: { tagIds } });
      setCard((current) => ({ ...current, tagsDirty: false }));
      client.setQueryData<Lecture>(lectureKeys.one(lectureId), (current) =>
        current ? { ...current, tagIds } : current,
      );
      toast.success('Đã lưu thẻ.');
    } catch {
      toast.error('Lưu thẻ thất bại.');
    } finally {
      setSavingTags(false);
    }
  };

  const remove = async () => {
    try {
      await call(deleteLecture, { params: { lectureId } });
    } catch (error) {
      toast.error(errorMessage(error, 'Xoá bài giảng thất bại.'));
      throw error;
    }
    toast.success('Đã xoá bài giảng.');
    setDeleted(true);
    void client.invalidateQueries({ queryKey: lectureKeys.all });
    void navigate(origin.from);
  };

  const drop = (keys: string[]) => {
    const byKey = new Map(shown.map((item) => [String(item.id), item]));
    const next = keys.map((key) => byKey.get(key)).filter((item) => item !== undefined);
    setCopy({ at: items.dataUpdatedAt, items: next });
    orderSave.drop(next.map((item) => item.id));
  };

  const edit = (changes: Partial<LectureCard>) =>
    setCard((current) => ({ ...current, ...changes, infoDirty: true }));

  return (
    <PageContainer width="wide">
      <LeavePageGuard active={card.infoDirty && !saving && !deleted} />
      <PageHeader
        back={{ label: origin.label, to: origin.from }}
        title={lecture.title}
        description="Soạn nội dung bài giảng: video, slide PDF và bài kiểm tra đi kèm."
        actions={<ReloadButton onReload={refresh} loading={items.isFetching && !items.isPending} />}
      />
      <div className="grid gap-6 lg:grid-cols-[minmax(0,2fr)_minmax(0,3fr)]">
        <div className="flex flex-col gap-6">
          <Card>
            <CardHeader>
              <CardTitle>Thông tin bài giảng</CardTitle>
            </CardHeader>
            <CardContent className="grid gap-4">
              {chapter.data && (
                <Link
                  to={`/admin/courses/${chapter.data.courseId}/content`}
                  className="text-sm text-primary underline-offset-4 hover:underline"
                >
                  Chương: {chapter.data.name}
                </Link>
              )}
              <FormField label="Tên bài giảng" error={errors.name}>
                <Input
                  readOnly={!canEdit}
                  value={card.title}
                  onChange={(event) => edit({ title: event.target.value })}
                />
              </FormField>
              <FormField label="Mô tả" error={errors.description}>
                <Textarea
                  readOnly={!canEdit}
                  rows={4}
                  value={card.description}
                  onChange={(event) => edit({ description: event.target.value })}
                />
              </FormField>
              <div className="flex flex-wrap gap-2" hidden={!canEdit}>
                <Button
                  loading={saving}
                  disabled={!card.infoDirty || saving}
                  onClick={() => void save()}
                >
                  Lưu thông tin
                </Button>
                <Button variant="destructive" onClick={() => setDeleting(true)}>
                  Xoá bài giảng
                </Button>
              </div>
            </CardContent>
          </Card>
          <Card>
            <CardContent className="grid gap-3">
              <TagPicker
                label="Thẻ liên quan"
                value={card.tagIds}
                disabled={savingTags || !canEdit}
                onChange={(tagIds) =>
                  setCard((current) => ({ ...current, tagIds, tagsDirty: true }))
                }
              />
              {card.tagsDirty && (
                <div>
                  <Button
                    size="sm"
                    loading={savingTags}
                    disabled={savingTags}
                    onClick={() => void saveTags()}
                  >
                    Lưu thẻ
                  </Button>
                </div>
              )}
            </CardContent>
          </Card>
        </div>
        <Card>
          <CardHeader>
            <CardTitle>Nội dung ({shown.length})</CardTitle>
            <CardAction hidden={!canEdit}>
              <DropdownMenu>
                <DropdownMenuTrigger asChild>
                  <Button size="sm" variant="outline">
                    <Plus aria-hidden />
                    Thêm nội dung
                  </Button>
                </DropdownMenuTrigger>
                <DropdownMenuContent align="end">
                  <DropdownMenuItem onSelect={() => setAdding('video')}>Video</DropdownMenuItem>
                  <DropdownMenuItem onSelect={() => setAdding('document')}>
                    Slide PDF
                  </DropdownMenuItem>
                  <DropdownMenuItem onSelect={() => setAddingQuiz(true)}>
                    Bài kiểm tra
                  </DropdownMenuItem>
                </DropdownMenuContent>
              </DropdownMenu>
            </CardAction>
          </CardHeader>
          <CardContent>
            {items.isPending ? (
              <div className="flex flex-col gap-2" aria-hidden>
                <Skeleton className="h-12 w-full" />
                <Skeleton className="h-12 w-full" />
              </div>
            ) : items.isError ? (
              <ErrorPanel
                message={errorMessage(items.error, 'Không tải được nội dung.')}
                onRetry={() => void items.refetch()}
              />
            ) : shown.length === 0 ? (
              <EmptyPanel
                bare
                title="Chưa có nội dung"
                description="Thêm video, slide PDF hoặc bài kiểm tra."
              />
            ) : (
              <ReorderList
                items={shown.map((item) => ({ id: String(item.id), item }))}
                label="Nội dung bài giảng"
                getLabel={(row) => itemDisplayName(row.item)}
                onReorder={drop}
                disabled={!canEdit}
                className="gap-1"
                renderItem={({ item }, state) => {
                  const detail = itemDetail(item);
                  return (
                    <div className="flex cursor-grab items-center gap-3 rounded-md border bg-card px-2 py-2">
                      <span
                        {...state.handleProps}
                        className="flex size-7 shrink-0 items-center justify-center rounded text-muted-foreground focus-visible:ring-2 focus-visible:ring-ring focus-visible:outline-none"
                      >
                        <GripVertical aria-hidden className="size-4" />
                      </span>
                      <span className="w-6 shrink-0 text-right text-sm text-muted-foreground tabular-nums">
                        {state.index + 1}
                      </span>
                      <ItemKindIcon kind={item.itemType} />
                      <button
                        type="button"
                        className="min-w-0 truncate text-left font-medium hover:underline focus-visible:underline focus-visible:outline-none"
                        onClick={() => setPreview({ itemId: item.id })}
                      >
                        {itemDisplayName(item)}
                      </button>
                      {detail && (
                        <span className="shrink-0 text-sm text-muted-foreground tabular-nums">
                          {detail}
                        </span>
                      )}
                      <span className="ml-auto">
                        <ItemMenu
                          item={item}
                          entries={[
                            {
                              label: 'Xem trước',
                              onSelect: () => setPreview({ itemId: item.id }),
                            },
                            ...(canEdit
                              ? [
                                  { label: 'Đổi tên', onSelect: () => setRenaming(item) },
                                  {
                                    label: 'Gỡ khỏi bài giảng',
                                    destructive: true,
                                    separated: true,
                                    onSelect: () => void removeItem(client, item, true),
                                  },
                                ]
                              : []),
                          ]}
                        />
                      </span>
                    </div>
                  );
                }}
              />
            )}
          </CardContent>
        </Card>
      </div>
      <ConfirmDialog
        open={deleting}
        onOpenChange={setDeleting}
        title="Xoá bài giảng?"
        description={`"${lecture.title}" sẽ bị xoá khỏi chương. Chỉ bài giảng ở trạng thái Nháp mới xoá được.`}
        confirmLabel="Xoá bài giảng"
        onConfirm={remove}
      />
      <RenameItemDialog item={renaming} onClose={() => setRenaming(null)} allLectures />
      <AddMediaDialog
        lectureId={lectureId}
        kind={adding}
        onClose={() => setAdding(null)}
        allLectures
      />
      <AddQuizDialog
        lectureId={lectureId}
        open={addingQuiz}
        onOpenChange={setAddingQuiz}
        allLectures
      />
      <LecturePreviewDialog
        lectureId={lectureId}
        initialItemId={preview?.itemId ?? null}
        open={preview !== null}
        onOpenChange={(open) => !open && setPreview(null)}
      />
    </PageContainer>
  );
}
