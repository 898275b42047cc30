import { useState } from 'react';
import { Controller, useForm } from 'react-hook-form';
import { zodResolver } from '@hookform/resolvers/zod';
import { Link, useNavigate, useParams } from 'react-router';
import { useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import { BarChart3 } from 'lucide-react';
import { errorMessage } from '../../core/api';
import type { StaffSchedule } from '../../core/contract/scheduleAdmin';
import { useBreadcrumbLabel } from '../../core/frame';
import {
  ConfirmDialog,
  ErrorPanel,
  FormField,
  FormFooter,
  LeavePageGuard,
  LoadingPanel,
  PageContainer,
  PageHeader,
  ReloadButton,
} from '../../core/kit';
import { useCanEditOrg } from '../../core/session';
import {
  Alert,
  AlertDescription,
  Button,
  buttonVariants,
  Card,
  CardContent,
  CardDescription,
  CardHeader,
  CardTitle,
  Input,
  Select,
  SelectContent,
  SelectItem,
  SelectTrigger,
  SelectValue,
  toast,
} from '../../core/ui';
import { Switch } from '../bank/Switch';
import {
  fetchSchedule,
  fetchTestChoices,
  patchSchedule,
  postSchedule,
  removeSchedule,
  scheduleKeys,
} from './api';
import { GrantsCard } from './GrantsCard';
import { ReminderField } from './ReminderField';
import {
  formValuesOf,
  NEW_SCHEDULE,
  SCHEDULE_TYPE_LABELS,
  scheduleBodyOf,
  scheduleFormSchema,
  type ScheduleFormValues,
} from './rules';
import { scheduleEditorPath } from './ScheduleListTab';

const LIST_PATH = '/admin/exam-schedules';

/** `/admin/exam-schedules/new` creates; `/admin/exam-schedules/:id` edits. */
export function ScheduleEditorPage() {
  const { id } = useParams();
  return id ? <EditSchedule key={id} id={id} /> : <ScheduleForm schedule={null} />;
}

function EditSchedule({ id }: { id: string }) {
  const queryClient = useQueryClient();
  const schedule = useQuery({
    queryKey: scheduleKeys.detail(id),
    queryFn: ({ signal }) => fetchSchedule(id, signal),
  });
  if (schedule.isPending) {
    return (
      <PageContainer width="narrow">
        <LoadingPanel rows={6} />
      </PageContainer>
    );
  }
  if (schedule.isError) {
    return (
      <PageContainer width="narrow">
        <ErrorPanel
          message={errorMessage(schedule.error, 'Không tìm thấy lịch thi.')}
          onRetry={() => {
            void schedule.refetch();
            void queryClient.invalidateQueries({ queryKey: scheduleKeys.grants(id) });
          }}
        />
      </PageContainer>
    );
  }
  return <ScheduleForm schedule={schedule.data} />;
}

function ScheduleForm({ schedule }: { schedule: StaffSchedule | null }) {
  const navigate = useNavigate();
  const queryClient = useQueryClient();
  const canEdit = useCanEditOrg();
  const editing = schedule !== null;
  const [formError, setFormError] = useState<string | null>(null);
  const [deleting, setDeleting] = useState(false);
  useBreadcrumbLabel(schedule?.id, schedule?.testName);

  const tests = useQuery({
    queryKey: scheduleKeys.tests,
    queryFn: ({ signal }) => fetchTestChoices(signal),
  });

  const form = useForm<ScheduleFormValues>({
    resolver: zodResolver(scheduleFormSchema) as never,
    defaultValues: schedule ? formValuesOf(schedule) : NEW_SCHEDULE,
  });
  const { errors, isDirty, isSubmitting } = form.formState;

  const save = useMutation({
    mutationFn: (values: ScheduleFormValues) =>
      schedule
        ? patchSchedule(schedule.id, scheduleBodyOf(values, schedule))
        : postSchedule(scheduleBodyOf(values)),
    onSuccess: async (saved) => {
      void queryClient.invalidateQueries({ queryKey: scheduleKeys.lists });
      if (schedule) {
        toast.success('Đã lưu lịch thi.');
        const fresh = await queryClient.fetchQuery({
          queryKey: scheduleKeys.detail(saved.id),
          queryFn: ({ signal }) => fetchSchedule(saved.id, signal),
          staleTime: 0,
        });
        form.reset(formValuesOf(fresh));
      } else {
        toast.success('Đã tạo lịch thi.');
        queryClient.setQueryData(scheduleKeys.detail(saved.id), saved);
        // The form is left as submitted: the guard must not hold the move to the new editor.
        form.reset(formValuesOf(saved));
        void navigate(scheduleEditorPath(saved.id), { replace: true });
      }
    },
    onError: (error) =>
      setFormError(
        errorMessage(error, schedule ? 'Lưu lịch thi thất bại.' : 'Tạo lịch thi thất bại.'),
      ),
  });

  const remove = useMutation({
    mutationFn: () => removeSchedule(schedule!.id),
    onSuccess: () => {
      toast.success('Đã xoá lịch thi.');
      queryClient.removeQueries({ queryKey: scheduleKeys.detail(schedule!.id) });
      void queryClient.invalidateQueries({ queryKey: scheduleKeys.lists });
      form.reset(form.getValues());
      void navigate(LIST_PATH);
    },
    onError: (error) => toast.error(errorMessage(error, 'Xoá lịch thi thất bại.')),
  });

  const submit = form.handleSubmit(async (values) => {
    setFormError(null);
    await save.mutateAsync(values).catch(() => undefined);
  });

  const reload = () =>
    Promise.all(
      [scheduleKeys.detail(schedule?.id ?? ''), scheduleKeys.grants(schedule?.id ?? '')].map(
        (queryKey) => queryClient.refetchQueries({ queryKey }),
      ),
    );

  const readOnly = !canEdit;
  const title = editing ? schedule.testName || 'Lịch thi' : 'Tạo lịch thi';
  return (
    <PageContainer width="narrow">
      <PageHeader
        title={title}
        description={
          editing
            ? 'Điều chỉnh giới hạn lượt làm, điều kiện đạt và quản lý các lượt cấp thêm.'
            : 'Lập lịch thi từ một đề thi có sẵn cho học viên.'
        }
        back={{ label: 'Lịch thi', to: LIST_PATH }}
        actions={
          editing && (
            <>
              <Link
                to={`${scheduleEditorPath(schedule.id)}/results`}
                className={buttonVariants({ variant: 'outline' })}
              >
                <BarChart3 aria-hidden="true" />
                Xem kết quả
              </Link>
              <ReloadButton onReload={reload} />
            </>
          )
        }
      />
      <LeavePageGuard active={isDirty && !isSubmitting && !save.isPending} />
      <Card>
        <CardHeader>
          <CardTitle>Thông tin lịch thi</CardTitle>
        </CardHeader>
        <CardContent>
          <form noValidate onSubmit={(event) => void submit(event)} className="grid gap-5">
            <fieldset disabled={readOnly} className="contents">
              <Controller
                control={form.control}
                name="testId"
                render={({ field }) => (
                  <FormField id="schedule-test" label="Đề thi" required error={errors.testId}>
                    <Select value={field.value} onValueChange={field.onChange} disabled={readOnly}>
                      <SelectTrigger
                        id="schedule-test"
                        className="w-full"
                        aria-invalid={errors.testId ? true : undefined}
                        onBlur={field.onBlur}
                      >
                        <SelectValue
                          placeholder={
                            tests.isPending && !field.value ? 'Đang tải…' : 'Chọn đề thi…'
                          }
                        >
                          {tests.data?.find((t) => t.id === field.value)?.name ??
                            (field.value ? schedule?.testName : undefined)}
                        </SelectValue>
                      </SelectTrigger>
                      <SelectContent>
                        {(tests.data ?? []).map((test) => (
                          <SelectItem key={test.id} value={test.id}>
                            {test.name}
                          </SelectItem>
                        ))}
                      </SelectContent>
                    </Select>
                  </FormField>
                )}
              />
              <Controller
                control={form.control}
                name="type"
                render={({ field }) => (
                  <FormField id="schedule-type" label="Loại lịch thi" required error={errors.type}>
                    <Select value={field.value} onValueChange={field.onChange} disabled={readOnly}>
                      <SelectTrigger
                        id="schedule-type"
                        className="w-full"
                        aria-invalid={errors.type ? true : undefined}
                        onBlur={field.onBlur}
                      >
                        <SelectValue />
                      </SelectTrigger>
                      <SelectContent>
                        <SelectItem value="centralized">
                          {SCHEDULE_TYPE_LABELS.centralized}
                        </SelectItem>
                        <SelectItem value="in_course">{SCHEDULE_TYPE_LABELS.in_course}</SelectItem>
                      </SelectContent>
                    </Select>
                  </FormField>
                )}
              />
              <div className="grid gap-5 sm:grid-cols-3">
                <FormField label="Giới hạn lượt làm" error={errors.attemptLimit}>
                  <Input type="number" min={1} step={1} {...form.register('attemptLimit')} />
                </FormField>
                <FormField label="Thời lượng (phút)" error={errors.durationMin}>
                  <Input
                    type="number"
                    min={1}
                    max={1440}
                    step={1}
                    placeholder="Không giới hạn"
                    {...form.register('durationMin')}
                  />
                </FormField>
                <FormField label="Điểm đạt (0-10)" error={errors.passScore}>
                  <Input
                    type="number"
                    min={0}
                    max={10}
                    step={0.5}
                    placeholder="Không quy định"
                    {...form.register('passScore')}
                  />
                </FormField>
              </div>
              <div className="grid gap-5 sm:grid-cols-2">
                <FormField label="Bắt đầu" error={errors.startAt}>
                  <Input type="datetime-local" {...form.register('startAt')} />
                </FormField>
                <FormField label="Kết thúc" error={errors.endAt}>
                  <Input type="datetime-local" {...form.register('endAt')} />
                </FormField>
              </div>
              <Controller
                control={form.control}
                name="reminderLeadMinutes"
                render={({ field }) => (
                  <FormField
                    label="Nhắc lịch thi trước"
                    hint="Bỏ chọn hết để tắt nhắc lịch này."
                    error={errors.reminderLeadMinutes}
                  >
                    <ReminderField
                      value={field.value}
                      onChange={field.onChange}
                      disabled={readOnly}
                    />
                  </FormField>
                )}
              />
              <Controller
                control={form.control}
                name="shuffleQuestions"
                render={({ field }) => (
                  <SwitchRow
                    id="schedule-shuffle"
                    label="Trộn câu hỏi"
                    description="Thứ tự câu hỏi đổi ngẫu nhiên ở mỗi lượt thi."
                    checked={field.value}
                    onCheckedChange={field.onChange}
                    disabled={readOnly}
                  />
                )}
              />
              <Controller
                control={form.control}
                name="isPublic"
                render={({ field }) => (
                  <SwitchRow
                    id="schedule-public"
                    label="Công khai lịch thi"
                    description="Học viên được chọn có thể thấy lịch và tự làm bài trong khoảng thời gian cho phép."
                    checked={field.value}
                    onCheckedChange={field.onChange}
                    disabled={readOnly}
                  />
                )}
              />
            </fieldset>
            {formError && (
              <Alert variant="destructive">
                <AlertDescription>{formError}</AlertDescription>
              </Alert>
            )}
            {canEdit && (
              <FormFooter
                submitLabel={editing ? 'Lưu thay đổi' : 'Tạo lịch thi'}
                pending={save.isPending}
                submitDisabled={(editing && !isDirty) || save.isPending}
                onCancel={() => void navigate(LIST_PATH)}
              />
            )}
          </form>
        </CardContent>
      </Card>
      {editing && <GrantsCard scheduleId={schedule.id} />}
      {editing && canEdit && (
        <Card className="border-destructive/40">
          <CardHeader>
            <CardTitle>Xoá lịch thi</CardTitle>
            <CardDescription>
              Xoá lịch thi cùng toàn bộ lượt làm và lượt cấp thêm liên quan. Không thể hoàn tác.
            </CardDescription>
          </CardHeader>
          <CardContent>
            <Button variant="destructive" onClick={() => setDeleting(true)}>
              Xoá lịch thi
            </Button>
          </CardContent>
        </Card>
      )}
      {editing && (
        <ConfirmDialog
          open={deleting}
          onOpenChange={setDeleting}
          title="Xoá lịch thi này?"
          description={`Lịch thi "${schedule.testName}" sẽ bị xoá cùng toàn bộ lượt làm đã ghi nhận. Không thể hoàn tác.`}
          confirmLabel="Xoá lịch thi"
          onConfirm={async () => {
            await remove.mutateAsync();
          }}
        />
      )}
    </PageContainer>
  );
}

function SwitchRow({
  id,
  label,
  description,
  checked,
  onCheckedChange,
  disabled,
}: {
  id: string;
  label: string;
  description: string;
  checked: boolean;
  onCheckedChange: (checked: boolean) => void;
  disabled: boolean;
}) {
  return (
    <div className="flex items-start justify-between gap-4 rounded-md border p-3">
      <div className="grid gap-1">
        <span id={`${id}-label`} className="text-sm font-medium">
          {label}
        </span>
        <span id={`${id}-hint`} className="text-sm text-muted-foreground">
          {description}
        </span>
      </div>
      <Switch
        id={id}
        checked={checked}
        onCheckedChange={onCheckedChange}
        disabled={disabled}
        aria-labelledby={`${id}-label`}
        aria-describedby={`${id}-hint`}
      />
    </div>
  );
}
