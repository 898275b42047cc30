import { useState } from 'react';
import { useQueryClient } from '@tanstack/react-query';
import { call, errorMessage } from '../../core/api';
import type { Chapter } from '../../core/contract/courses';
import {
  resetChapterGate,
  setChapterGate,
  type CourseUnlockSettings,
} from '../../core/contract/unlock';
import { ErrorPanel } from '../../core/kit';
import { useCanEditOrg } from '../../core/session';
import {
  Dialog,
  DialogContent,
  DialogDescription,
  DialogHeader,
  DialogTitle,
  toast,
} from '../../core/ui';
import { invalidateUnlockRules, useCourseUnlock } from './api';
import { LoadingRows, RuleDialogActions, RuleSelect } from './pieces';
import { SAVE_RULE_FAILED } from './texts';

type StartChoice = 'inherit' | 'wait' | 'open';

const toChoice = (startOpen: boolean | null): StartChoice =>
  startOpen === null ? 'inherit' : startOpen ? 'open' : 'wait';

export interface ChapterGateDialogProps {
  courseId: string;
  chapter: Pick<Chapter, 'id' | 'name'>;
  open: boolean;
  onOpenChange: (open: boolean) => void;
}

/** When a chapter's first lecture opens: with the course, after the previous chapter, or always. */
export function ChapterGateDialog({
  courseId,
  chapter,
  open,
  onOpenChange,
}: ChapterGateDialogProps) {
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent>
        <DialogHeader>
          <DialogTitle>Điều kiện mở khoá của chương</DialogTitle>
          <DialogDescription>{chapter.name}</DialogDescription>
        </DialogHeader>
        {/* Mounted only while open, so each opening starts from the stored rule. */}
        <ChapterGateForm
          courseId={courseId}
          chapterId={chapter.id}
          close={() => onOpenChange(false)}
        />
      </DialogContent>
    </Dialog>
  );
}

function ChapterGateForm({
  courseId,
  chapterId,
  close,
}: {
  courseId: string;
  chapterId: string;
  close: () => void;
}) {
  const query = useCourseUnlock(courseId);
  if (query.isPending) return <LoadingRows rows={1} />;
  if (!query.data) {
    return (
      <ErrorPanel
        message={errorMessage(query.error, 'Không tải được điều kiện.')}
        onRetry={() => void query.refetch()}
      />
    );
  }
  const startOpen =
    query.data.chapters.find((chapter) => chapter.id === chapterId)?.startOpen ?? null;
  return (
    <ChapterGateFields
      chapterId={chapterId}
      startOpen={startOpen}
      chapterMode={query.data.settings.chapterMode}
      close={close}
    />
  );
}

function ChapterGateFields({
  chapterId,
  startOpen,
  chapterMode,
  close,
}: {
  chapterId: string;
  startOpen: boolean | null;
  chapterMode: CourseUnlockSettings['chapterMode'];
  close: () => void;
}) {
  const client = useQueryClient();
  const canEdit = useCanEditOrg();
  const [choice, setChoice] = useState<StartChoice>(() => toChoice(startOpen));
  const [busy, setBusy] = useState<'save' | 'reset' | null>(null);
  const mode = chapterMode === 'independent' ? 'luôn mở' : 'chờ chương trước';

  const send = async (next: StartChoice, which: 'save' | 'reset') => {
    setBusy(which);
    try {
      if (next === 'inherit') {
        await call(resetChapterGate, { params: { id: chapterId } });
      } else {
        await call(setChapterGate, {
          params: { id: chapterId },
          body: { startOpen: next === 'open' },
        });
      }
    } catch (error) {
      toast.error(errorMessage(error, SAVE_RULE_FAILED));
      setBusy(null);
      return;
    }
    toast.success(
      next === 'inherit' ? 'Đã đặt lại theo khoá học.' : 'Đã lưu điều kiện của chương.',
    );
    void invalidateUnlockRules(client);
    setBusy(null);
    close();
  };

  return (
    <>
      <RuleSelect<StartChoice>
        label="Bài đầu của chương"
        help="Chờ chương trước: bài đầu của chương này mở khi học viên xong chương trước. Luôn mở: học viên bắt đầu chương này lúc nào cũng được; trong chương vẫn học theo thứ tự."
        value={choice}
        onChange={setChoice}
        choices={[
          { value: 'inherit', label: `Theo khoá học (${mode})` },
          { value: 'wait', label: 'Chờ chương trước' },
          { value: 'open', label: 'Luôn mở' },
        ]}
        disabled={busy !== null || !canEdit}
      />
      <RuleDialogActions
        busy={busy}
        canReset={startOpen !== null}
        onReset={() => void send('inherit', 'reset')}
        onCancel={close}
        onSave={() => void send(choice, 'save')}
        unchanged={choice === toChoice(startOpen)}
      />
    </>
  );
}
