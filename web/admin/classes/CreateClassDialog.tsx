import { useState } from 'react';
import { useQueryClient } from '@tanstack/react-query';
import { call, errorMessage } from '../../core/api';
import { createClass } from '../../core/contract/classes';
import { FormField } from '../../core/kit';
import {
  Alert,
  AlertDescription,
  Button,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
  Input,
  Select,
  SelectContent,
  SelectItem,
  SelectTrigger,
  SelectValue,
  Tabs,
  TabsContent,
  TabsList,
  TabsTrigger,
  toast,
} from '../../core/ui';
import { invalidateClasses } from './api';
import {
  createClassBody,
  DURATION_UNIT_LABELS,
  NEW_CLASS,
  validateCreateClass,
  type CreateClassErrors,
  type CreateClassValues,
  type DurationUnit,
  type PeriodMode,
} from './rules';

export function CreateClassDialog({
  open,
  onOpenChange,
}: {
  open: boolean;
  onOpenChange: (open: boolean) => void;
}) {
  const [busy, setBusy] = useState(false);
  return (
    <Dialog open={open} onOpenChange={(next) => !busy && onOpenChange(next)}>
      <DialogContent className="max-h-[90vh] overflow-y-auto">
        {/* Mounted only while open, so every opening starts from an empty form. */}
        {open && <CreateClassForm onDone={() => onOpenChange(false)} onBusyChange={setBusy} />}
      </DialogContent>
    </Dialog>
  );
}

function CreateClassForm({
  onDone,
  onBusyChange,
}: {
  onDone: () => void;
  onBusyChange: (busy: boolean) => void;
}) {
  const client = useQueryClient();
  const [values, setValues] = useState<CreateClassValues>(NEW_CLASS);
  const [errors, setErrors] = useState<CreateClassErrors>({});
  const [failure, setFailure] = useState<string | null>(null);
  const [submitting, setSubmitting] = useState(false);
  const change = (patch: Partial<CreateClassValues>) =>
    setValues((current) => ({ ...current, ...patch }));

  const submit = async () => {
    const found = validateCreateClass(values);
    setErrors(found);
    if (Object.keys(found).length > 0 || submitting) return;
    setSubmitting(true);
    onBusyChange(true);
    setFailure(null);
    try {
      await call(createClass, { body: createClassBody(values) });
      toast.success('Đã tạo lớp mới.');
      void invalidateClasses(client);
      onBusyChange(false);
      onDone();
    } catch (error) {
      setFailure(errorMessage(error, 'Tạo lớp thất bại.'));
      onBusyChange(false);
    } finally {
      setSubmitting(false);
    }
  };

  return (
    <form
      className="flex flex-col gap-4"
      noValidate
      onSubmit={(event) => {
        event.preventDefault();
        void submit();
      }}
    >
      <DialogHeader>
        <DialogTitle>Tạo lớp mới</DialogTitle>
        <DialogDescription>
          Lớp được tạo ở trạng thái nháp. Sau đó thêm học viên và nội dung trong trang chi tiết lớp.
        </DialogDescription>
      </DialogHeader>
      {failure && (
        <Alert variant="destructive">
          <AlertDescription>{failure}</AlertDescription>
        </Alert>
      )}
      <FormField label="Tên lớp" required error={errors.name}>
        <Input
          value={values.name}
          maxLength={255}
          disabled={submitting}
          onChange={(event) => change({ name: event.target.value })}
        />
      </FormField>
      <FormField label="Mã lớp">
        <Input
          value={values.code}
          maxLength={20}
          placeholder="Để trống để tự tạo, VD: L001"
          disabled={submitting}
          onChange={(event) => change({ code: event.target.value })}
        />
      </FormField>
      <Tabs
        value={values.mode}
        onValueChange={(mode) => {
          change({ mode: mode as PeriodMode });
          setErrors({});
        }}
        className="gap-4"
      >
        <TabsList>
          <TabsTrigger value="duration">Theo thời lượng</TabsTrigger>
          <TabsTrigger value="end">Theo ngày kết thúc</TabsTrigger>
        </TabsList>
        <FormField label="Ngày bắt đầu" error={errors.startDate}>
          <Input
            type="date"
            value={values.startDate}
            disabled={submitting}
            onChange={(event) => change({ startDate: event.target.value })}
          />
        </FormField>
        <TabsContent value="duration" className="grid grid-cols-2 gap-4">
          <FormField label="Thời lượng" error={errors.duration}>
            <Input
              type="number"
              inputMode="numeric"
              min={1}
              value={values.duration}
              disabled={submitting}
              onChange={(event) => change({ duration: event.target.value })}
            />
          </FormField>
          <FormField label="Đơn vị">
            <Select
              value={values.unit}
              disabled={submitting}
              onValueChange={(unit) => change({ unit: unit as DurationUnit })}
            >
              <SelectTrigger aria-label="Đơn vị" className="w-full">
                <SelectValue />
              </SelectTrigger>
              <SelectContent>
                {(Object.keys(DURATION_UNIT_LABELS) as DurationUnit[]).map((unit) => (
                  <SelectItem key={unit} value={unit}>
                    {DURATION_UNIT_LABELS[unit]}
                  </SelectItem>
                ))}
              </SelectContent>
            </Select>
          </FormField>
        </TabsContent>
        <TabsContent value="end">
          <FormField label="Ngày kết thúc" error={errors.endDate}>
            <Input
              type="date"
              value={values.endDate}
              disabled={submitting}
              onChange={(event) => change({ endDate: event.target.value })}
            />
          </FormField>
        </TabsContent>
      </Tabs>
      <DialogFooter>
        <Button type="button" variant="outline" disabled={submitting} onClick={onDone}>
          Huỷ
        </Button>
        <Button type="submit" loading={submitting} disabled={submitting}>
          Tạo lớp
        </Button>
      </DialogFooter>
    </form>
  );
}
