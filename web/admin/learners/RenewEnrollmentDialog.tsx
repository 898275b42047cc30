import { useState } from 'react';
import { useMutation, useQueryClient } from '@tanstack/react-query';
import { errorMessage } from '../../core/api';
import type { EnrollmentRow, EnrollmentStatus } from '../../core/contract/enrollments';
import { formatDate, vietnamToday } from '../../core/dates';
import { FormField } from '../../core/kit';
import {
  Button,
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
  toast,
  UserText,
} from '../../core/ui';
import { AccessPeriodInput } from './AccessPeriodInput';
import { renew } from './api';
import { ENROLLMENT_STATUS, expectedEnd, periodBody, renewalStart, type Period } from './rules';

export interface RenewEnrollmentDialogProps {
  /** The grant to renew; null keeps the dialog closed. */
  enrollment: EnrollmentRow | null;
  onClose: () => void;
}

/** A new status and period for a grant, proposed to start where the current one ends. */
export function RenewEnrollmentDialog({ enrollment, onClose }: RenewEnrollmentDialogProps) {
  const queryClient = useQueryClient();
  const save = useMutation({
    mutationFn: ({ id, change }: { id: string; change: Parameters<typeof renew>[1] }) =>
      renew(id, change),
    onSuccess: () => {
      toast.success('Đã cập nhật ghi danh.');
      onClose();
    },
    onError: (error) => toast.error(errorMessage(error, 'Cập nhật ghi danh thất bại.')),
    onSettled: () => void queryClient.invalidateQueries({ queryKey: ['enrollments'] }),
  });
  return (
    <Dialog
      open={enrollment !== null}
      onOpenChange={(open) => !open && !save.isPending && onClose()}
    >
      <DialogContent className="sm:max-w-2xl">
        {enrollment && (
          <RenewForm
            key={enrollment.id}
            enrollment={enrollment}
            saving={save.isPending}
            onCancel={onClose}
            onSave={(change) => save.mutate({ id: enrollment.id, change })}
          />
        )}
      </DialogContent>
    </Dialog>
  );
}

function RenewForm({
  enrollment,
  saving,
  onCancel,
  onSave,
}: {
  enrollment: EnrollmentRow;
  saving: boolean;
  onCancel: () => void;
  onSave: (change: Parameters<typeof renew>[1]) => void;
}) {
  const [today] = useState(vietnamToday);
  const start = renewalStart(enrollment, today);
  const [status, setStatus] = useState<EnrollmentStatus>(enrollment.status);
  const [period, setPeriod] = useState<Period>({
    mode: 'duration',
    start,
    duration: '1',
    unit: 'month',
    end: '',
  });
  const end = expectedEnd(period, today);
  const submit = () => {
    const body = periodBody(period);
    // An unusable duration sends nothing; the hint beside it says why.
    if (body === null) return;
    onSave({ status, ...body });
  };
  return (
    <>
      <DialogHeader>
        <DialogTitle>Gia hạn ghi danh</DialogTitle>
        <DialogDescription asChild>
          <div>
            <UserText className="font-medium text-foreground">
              {enrollment.studentName ?? '—'}
            </UserText>
            {' · '}
            <UserText>{enrollment.resourceTitle ?? '—'}</UserText>
          </div>
        </DialogDescription>
      </DialogHeader>
      <div className="grid gap-4">
        <FormField label="Trạng thái" required>
          <Select value={status} onValueChange={(value) => setStatus(value as EnrollmentStatus)}>
            <SelectTrigger aria-label="Trạng thái ghi danh" className="w-48">
              <SelectValue />
            </SelectTrigger>
            <SelectContent>
              {(Object.keys(ENROLLMENT_STATUS) as EnrollmentStatus[]).map((value) => (
                <SelectItem key={value} value={value}>
                  {ENROLLMENT_STATUS[value].label}
                </SelectItem>
              ))}
            </SelectContent>
          </Select>
        </FormField>
        <AccessPeriodInput value={period} onChange={setPeriod} today={today} disabled={saving} />
        <div className="grid gap-1 text-sm text-muted-foreground">
          {enrollment.termEnd && (
            <p>
              Lần đăng ký trước kết thúc {formatDate(enrollment.termEnd)} — lần mới bắt đầu từ{' '}
              {formatDate(start)}.
            </p>
          )}
          {end && <p>Kết thúc dự kiến: {formatDate(end)}</p>}
          {period.mode === 'duration' && !end && <p>Nhập thời lượng hợp lệ.</p>}
        </div>
      </div>
      <DialogFooter>
        <Button variant="outline" disabled={saving} onClick={onCancel}>
          Huỷ
        </Button>
        <Button loading={saving} onClick={submit}>
          Lưu thay đổi
        </Button>
      </DialogFooter>
    </>
  );
}
