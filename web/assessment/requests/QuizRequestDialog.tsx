import { useState } from 'react';
import { useMutation, useQueryClient } from '@tanstack/react-query';
import { errorMessage, isApiError } from '../../core/api';
import type { QuizAttemptRequest, QuizResolution } from '../../core/contract/requests';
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
  Textarea,
  toast,
  UserText,
} from '../../core/ui';
import { requestKeys, resolveQuizRequest } from './api';
import { RESOLUTION_LABELS, scoresText } from './queue';

export const ALREADY_HANDLED = 'Yêu cầu này đã được xử lý bởi người khác.';
const REASON_MAX = 1000;

/** A waiting quiz request: a teacher grants, passes, opens the next lecture or refuses. */
export function QuizRequestDialog({
  request,
  onClose,
}: {
  request: QuizAttemptRequest | null;
  onClose: () => void;
}) {
  return (
    <Dialog open={request !== null} onOpenChange={(open) => !open && onClose()}>
      {/* Keyed by the request, so every opening starts on the buttons with an empty reason. */}
      {request && <QuizRequestBody key={request.id} request={request} onClose={onClose} />}
    </Dialog>
  );
}

function QuizRequestBody({
  request,
  onClose,
}: {
  request: QuizAttemptRequest;
  onClose: () => void;
}) {
  const queryClient = useQueryClient();
  const [denying, setDenying] = useState(false);
  const [reason, setReason] = useState('');
  const resolve = useMutation({
    mutationFn: (resolution: QuizResolution) =>
      resolveQuizRequest(request.id, resolution, reason.trim()),
    onSuccess: (_data, resolution) => {
      toast.success(RESOLUTION_LABELS[resolution]);
      onClose();
    },
    onError: (error) => {
      // Several staff members get the same request; the first decision stands.
      if (isApiError(error) && error.statusCode === 409) {
        toast.error(ALREADY_HANDLED);
        onClose();
      } else {
        toast.error(errorMessage(error, 'Xử lý yêu cầu thất bại.'));
      }
    },
    onSettled: () => void queryClient.invalidateQueries({ queryKey: requestKeys.quiz }),
  });
  const busy = resolve.isPending;
  const spinning = (resolution: QuizResolution) => busy && resolve.variables === resolution;

  return (
    <DialogContent>
      <DialogHeader>
        <DialogTitle>
          Yêu cầu làm lại: <UserText>{request.quizTitle}</UserText>
        </DialogTitle>
        <DialogDescription>
          <UserText>{request.studentName}</UserText> · <UserText>{request.courseName}</UserText> ·{' '}
          <UserText>{request.lectureTitle}</UserText>
        </DialogDescription>
      </DialogHeader>
      <dl className="grid grid-cols-[auto_1fr] gap-x-4 gap-y-1 text-sm">
        <dt className="text-muted-foreground">Điểm các lần</dt>
        <dd className="tabular-nums">{scoresText(request.scores)}</dd>
        <dt className="text-muted-foreground">Đang chặn</dt>
        <dd>
          <UserText>{request.nextLectureTitle ?? '—'}</UserText>
        </dd>
      </dl>
      {request.trigger === 'gate_exhausted' && (
        <Badge variant="warning" className="self-start">
          Hết lượt quiz mở khoá
        </Badge>
      )}
      {request.studentNote && (
        <blockquote className="border-l-2 pl-3 text-sm italic">
          “<UserText>{request.studentNote}</UserText>”
        </blockquote>
      )}
      <p className="text-sm text-muted-foreground">
        Đã thông báo cho giảng viên khoá học và chủ tổ chức. Ai xử lý trước sẽ được áp dụng.
      </p>
      {denying ? (
        <>
          <div className="flex flex-col gap-2">
            <Label htmlFor="quiz-request-reason">Lý do (học viên sẽ thấy)</Label>
            <Textarea
              id="quiz-request-reason"
              rows={3}
              maxLength={REASON_MAX}
              required
              value={reason}
              onChange={(event) => setReason(event.target.value)}
            />
          </div>
          <DialogFooter>
            <Button variant="outline" disabled={busy} onClick={() => setDenying(false)}>
              Quay lại
            </Button>
            <Button
              variant="destructive"
              disabled={busy || reason.trim() === ''}
              loading={spinning('denied')}
              onClick={() => resolve.mutate('denied')}
            >
              Xác nhận từ chối
            </Button>
          </DialogFooter>
        </>
      ) : (
        <DialogFooter className="flex-wrap">
          <Button variant="outline" disabled={busy} onClick={() => setDenying(true)}>
            Từ chối
          </Button>
          {request.nextLectureTitle && (
            <Button
              variant="secondary"
              disabled={busy}
              loading={spinning('unlocked_next')}
              onClick={() => resolve.mutate('unlocked_next')}
            >
              Mở bài tiếp theo
            </Button>
          )}
          <Button
            variant="secondary"
            disabled={busy}
            loading={spinning('marked_passed')}
            onClick={() => resolve.mutate('marked_passed')}
          >
            Đánh dấu đạt
          </Button>
          <Button
            disabled={busy}
            loading={spinning('extra_attempt')}
            onClick={() => resolve.mutate('extra_attempt')}
          >
            Cho thêm 1 lượt
          </Button>
        </DialogFooter>
      )}
    </DialogContent>
  );
}
