import { useId, useState } from 'react';
import { useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import { Check, Circle, Lock, LockOpen } from 'lucide-react';
import { call, errorMessage } from '../../core/api';
import {
  markItemDone,
  studentLocks,
  undoLectureUnlock,
  unlockLecture,
  unmarkItemDone,
  type StudentLockState,
} from '../../core/contract/courses';
import { ConfirmDialog, ErrorPanel, Panel, ReloadButton } from '../../core/kit';
import {
  Badge,
  Button,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
  Label,
  Skeleton,
  Textarea,
  toast,
} from '../../core/ui';
import { lockText } from '../../learning/model/locks';
import { RequirementChips } from '../../learning/player/LockPieces';
import { invalidateStudent, studentKeys } from './api';
import { VIA_LABELS } from './model';

const REASON_MAX = 500;

type LockLecture = StudentLockState['lectures'][number];

/** A help that needs a reason: opening a lecture or counting an item as done. */
type Help =
  | { kind: 'unlock'; lectureId: string; title: string }
  | { kind: 'mark'; itemId: number; title: string };

/** Taking a help back. */
type Undo =
  | { kind: 'unlock'; lectureId: string; title: string }
  | { kind: 'mark'; itemId: number; title: string };

const HELP_TEXT = {
  unlock: {
    title: 'Mở khoá bài?',
    action: 'Mở khoá bài',
    text: (title: string) => `Học viên mở được “${title}” ngay, không cần đạt điều kiện.`,
    done: 'Đã mở khoá bài cho học viên.',
  },
  mark: {
    title: 'Đánh dấu xong?',
    action: 'Đánh dấu xong',
    text: (title: string) =>
      `“${title}” sẽ được tính là hoàn thành, cả trong tiến độ và điều kiện mở bài.`,
    done: 'Đã đánh dấu xong, có ghi lý do.',
  },
} as const;

/** What the learner sees as open or closed and why, with a teacher's ways to help past it. */
export function UnlockPanel({ courseId, studentId }: { courseId: string; studentId: string }) {
  const client = useQueryClient();
  const locks = useQuery({
    queryKey: studentKeys.locks(courseId, studentId),
    queryFn: ({ signal }) => call(studentLocks, { params: { courseId, studentId }, signal }),
  });
  const [help, setHelp] = useState<Help | null>(null);
  const [undo, setUndo] = useState<Undo | null>(null);
  const refresh = () => invalidateStudent(client, courseId, studentId);
  const enrollmentId = locks.data?.enrollmentId ?? '';

  const undoIt = async (target: Undo) => {
    try {
      if (target.kind === 'unlock') {
        await call(undoLectureUnlock, {
          params: { enrollmentId, lectureId: target.lectureId },
        });
      } else {
        await call(unmarkItemDone, { params: { enrollmentId, itemId: String(target.itemId) } });
      }
    } catch (error) {
      toast.error(errorMessage(error, 'Hoàn tác thất bại.'));
      throw error;
    }
    toast.success('Đã hoàn tác.');
    void refresh();
  };

  return (
    <Panel
      title="Mở khoá nội dung"
      description="Học viên đang thấy gì, vì sao bị khoá, và cách giúp học viên đi tiếp."
      action={
        <ReloadButton
          onReload={() => locks.refetch()}
          loading={locks.isFetching}
          label="Tải lại trạng thái mở khoá"
        />
      }
    >
      {locks.isPending ? (
        <div role="status" aria-label="Đang tải" className="flex flex-col gap-2">
          {[0, 1, 2].map((row) => (
            <Skeleton key={row} className="h-12 w-full" />
          ))}
        </div>
      ) : locks.isError ? (
        <ErrorPanel
          message="Không tải được trạng thái mở khoá."
          onRetry={() => void locks.refetch()}
        />
      ) : (
        <ul className="flex flex-col divide-y" aria-label="Bài giảng và trạng thái mở khoá">
          {locks.data.lectures.map((lecture) => (
            <LockRow key={lecture.id} lecture={lecture} onHelp={setHelp} onUndo={setUndo} />
          ))}
        </ul>
      )}
      <ReasonDialog
        help={help}
        enrollmentId={enrollmentId}
        onClose={() => setHelp(null)}
        onDone={() => void refresh()}
      />
      <ConfirmDialog
        open={undo !== null}
        onOpenChange={(open) => !open && setUndo(null)}
        title={undo?.kind === 'unlock' ? 'Thu hồi mở khoá?' : 'Bỏ đánh dấu xong?'}
        description={undo ? `“${undo.title}” sẽ quay về theo điều kiện mở khoá của khoá học.` : ''}
        confirmLabel="Hoàn tác"
        onConfirm={() => (undo ? undoIt(undo) : undefined)}
      />
    </Panel>
  );
}

function LockRow({
  lecture,
  onHelp,
  onUndo,
}: {
  lecture: LockLecture;
  onHelp: (help: Help) => void;
  onUndo: (undo: Undo) => void;
}) {
  const Icon = lecture.open ? LockOpen : Lock;
  return (
    <li className="flex flex-col gap-2 py-3" aria-label={lecture.title}>
      <div className="flex flex-wrap items-center gap-2">
        <Icon
          className={lecture.open ? 'size-4 text-success' : 'size-4 text-muted-foreground'}
          aria-label={lecture.open ? 'Đang mở' : 'Đang khoá'}
          role="img"
        />
        <span className="user-text min-w-0 flex-1 font-medium" dir="auto">
          {lecture.title}
        </span>
        {lecture.open ? (
          <Badge variant="success">
            Đang mở{lecture.via ? ` · ${VIA_LABELS[lecture.via]}` : ''}
          </Badge>
        ) : (
          <span className="text-sm text-muted-foreground">{lockText(lecture.reason)}</span>
        )}
        {lecture.via === 'manual' && (
          <Button
            size="sm"
            variant="destructive"
            onClick={() => onUndo({ kind: 'unlock', lectureId: lecture.id, title: lecture.title })}
          >
            Thu hồi mở khoá
          </Button>
        )}
        {!lecture.open && (
          <Button
            size="sm"
            variant="outline"
            onClick={() => onHelp({ kind: 'unlock', lectureId: lecture.id, title: lecture.title })}
          >
            Mở khoá bài
          </Button>
        )}
      </div>
      {lecture.items.length > 0 && (
        <ul className="flex flex-col gap-2 pl-6">
          {lecture.items.map((item) => (
            <li
              key={item.id}
              aria-label={item.title}
              className="flex flex-wrap items-center gap-2 text-sm"
            >
              {item.done ? (
                <Check className="size-4 text-success" role="img" aria-label="Đã xong" />
              ) : (
                <Circle
                  className="size-4 text-muted-foreground"
                  role="img"
                  aria-label="Chưa xong"
                />
              )}
              <span className="user-text min-w-0" dir="auto">
                {item.title}
              </span>
              <RequirementChips requirements={item.requirements} />
              <span className="ml-auto flex gap-2">
                {item.state === 'done_by_teacher' && (
                  <Button
                    size="sm"
                    variant="destructive"
                    onClick={() => onUndo({ kind: 'mark', itemId: item.id, title: item.title })}
                  >
                    Bỏ đánh dấu
                  </Button>
                )}
                {!item.done && (
                  <Button
                    size="sm"
                    variant="outline"
                    onClick={() => onHelp({ kind: 'mark', itemId: item.id, title: item.title })}
                  >
                    Đánh dấu xong
                  </Button>
                )}
              </span>
            </li>
          ))}
        </ul>
      )}
    </li>
  );
}

function ReasonDialog({
  help,
  enrollmentId,
  onClose,
  onDone,
}: {
  help: Help | null;
  enrollmentId: string;
  onClose: () => void;
  onDone: () => void;
}) {
  const reasonId = useId();
  const [reason, setReason] = useState('');
  const send = useMutation({
    mutationFn: (target: Help) =>
      target.kind === 'unlock'
        ? call(unlockLecture, {
            params: { enrollmentId },
            body: { lectureId: target.lectureId, reason: reason.trim() },
          })
        : call(markItemDone, {
            params: { enrollmentId },
            body: { lectureItemId: target.itemId, reason: reason.trim() },
          }),
    onSuccess: (_, target) => {
      toast.success(HELP_TEXT[target.kind].done);
      setReason('');
      onClose();
      onDone();
    },
    onError: (error) => toast.error(errorMessage(error, 'Thao tác thất bại.')),
  });
  const words = help ? HELP_TEXT[help.kind] : null;
  const close = () => {
    if (send.isPending) return;
    setReason('');
    onClose();
  };

  return (
    <Dialog open={help !== null} onOpenChange={(open) => !open && close()}>
      <DialogContent
        showCloseButton={!send.isPending}
        onEscapeKeyDown={(event) => send.isPending && event.preventDefault()}
        onPointerDownOutside={(event) => send.isPending && event.preventDefault()}
      >
        <DialogHeader>
          <DialogTitle>{words?.title}</DialogTitle>
          <DialogDescription>{help && words?.text(help.title)}</DialogDescription>
        </DialogHeader>
        <div className="grid gap-2">
          <Label htmlFor={reasonId}>Lý do</Label>
          <Textarea
            id={reasonId}
            rows={3}
            maxLength={REASON_MAX}
            required
            aria-required="true"
            placeholder="Ví dụ: Đã kiểm tra trực tiếp trên lớp"
            value={reason}
            disabled={send.isPending}
            onChange={(event) => setReason(event.target.value)}
          />
        </div>
        <DialogFooter>
          <Button variant="outline" disabled={send.isPending} onClick={close}>
            Huỷ
          </Button>
          <Button
            disabled={reason.trim() === '' || send.isPending}
            loading={send.isPending}
            onClick={() => help && send.mutate(help)}
          >
            {words?.action}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
