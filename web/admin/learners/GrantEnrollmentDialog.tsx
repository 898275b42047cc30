import { useMemo, useState } from 'react';
import { useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import { Check, ChevronsUpDown, Plus, X } from 'lucide-react';
import { errorMessage } from '../../core/api';
import type { Course } from '../../core/contract/courses';
import type { EnrollmentGrant } from '../../core/contract/enrollments';
import { formatDate, vietnamToday } from '../../core/dates';
import { useDebouncedValue } from '../../core/kit';
import { useStoredSession } from '../../core/session';
import {
  Button,
  Checkbox,
  Command,
  CommandEmpty,
  CommandInput,
  CommandItem,
  CommandList,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
  Input,
  Label,
  Popover,
  PopoverContent,
  PopoverTrigger,
  toast,
  UserText,
} from '../../core/ui';
import { foldForSearch } from '../../core/text/foldForSearch';
import { AccessPeriodInput } from './AccessPeriodInput';
import { fetchStudents, grantMany, learnerKeys, searchCourses } from './api';
import { emptyPeriod, expectedEnd, periodBody, type Period } from './rules';

export interface GrantLearner {
  userId: string;
  fullName: string;
  email: string;
}

export interface GrantEnrollmentDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  /** Runs after the grants were made. */
  onCreated?: () => void;
  /** A learner chosen beforehand, who cannot be removed. */
  learner?: GrantLearner;
}

/** What keeps the grant from being sent, in the order a user would fix it. */
export function grantBlocker(learners: number, course: boolean, period: Period): string | null {
  if (learners === 0) return 'Chọn ít nhất một học viên.';
  if (!course) return 'Chọn khoá học để tiếp tục.';
  if (periodBody(period) === null) return 'Nhập thời lượng hợp lệ.';
  return null;
}

/** Grants a course to one learner or to several at once. */
export function GrantEnrollmentDialog({
  open,
  onOpenChange,
  onCreated,
  learner,
}: GrantEnrollmentDialogProps) {
  const queryClient = useQueryClient();
  const send = useMutation({
    mutationFn: (grants: EnrollmentGrant[]) => grantMany(grants),
    onSuccess: (_data, grants) => {
      toast.success(
        grants.length > 1 ? `Đã ghi danh ${grants.length} học viên.` : 'Đã ghi danh học viên.',
      );
      void queryClient.invalidateQueries({ queryKey: ['enrollments'] });
      onOpenChange(false);
      onCreated?.();
    },
    onError: (error) => toast.error(errorMessage(error, 'Ghi danh thất bại.')),
  });
  // While the grants are on their way the dialog stays, so the outcome has somewhere to land.
  const close = (next: boolean) => {
    if (!next && send.isPending) return;
    onOpenChange(next);
  };
  return (
    <Dialog open={open} onOpenChange={close}>
      <DialogContent className="sm:max-w-2xl">
        {/* The form lives only while the dialog is open: every opening starts afresh. */}
        <GrantForm
          learner={learner}
          sending={send.isPending}
          onCancel={() => close(false)}
          onSend={(grants) => send.mutate(grants)}
        />
      </DialogContent>
    </Dialog>
  );
}

function GrantForm({
  learner,
  sending,
  onCancel,
  onSend,
}: {
  learner?: GrantLearner;
  sending: boolean;
  onCancel: () => void;
  onSend: (grants: EnrollmentGrant[]) => void;
}) {
  const orgName = useStoredSession()?.user.org?.name || 'tổ chức hiện tại';
  const [today] = useState(vietnamToday);
  const [chosen, setChosen] = useState<GrantLearner[]>(learner ? [learner] : []);
  const [course, setCourse] = useState<Course | null>(null);
  const [period, setPeriod] = useState<Period>(() => emptyPeriod(today));
  const [picking, setPicking] = useState(false);

  const blocker = grantBlocker(chosen.length, course !== null, period);
  const end = expectedEnd(period, today);
  const submit = () => {
    const body = periodBody(period);
    if (!course || !body || chosen.length === 0) return;
    onSend(
      chosen.map((l) => ({
        resourceType: 'course' as const,
        studentId: l.userId,
        courseId: course.id,
        ...body,
      })),
    );
  };

  return (
    <>
      <DialogHeader>
        <DialogTitle>Ghi danh học viên</DialogTitle>
        <DialogDescription>
          Cấp quyền học một khoá học của {orgName} cho học viên.
        </DialogDescription>
      </DialogHeader>
      <div className="grid gap-5">
        <section className="grid gap-2" aria-labelledby="grant-learners">
          <div className="flex items-center justify-between gap-2">
            <h3 id="grant-learners" className="text-sm font-medium">
              Học viên <span className="text-destructive">*</span>
              {chosen.length > 0 && ` · ${chosen.length}`}
            </h3>
            {!learner && (
              <Button type="button" size="sm" variant="outline" onClick={() => setPicking(true)}>
                <Plus aria-hidden="true" />
                Thêm
              </Button>
            )}
          </div>
          {chosen.length === 0 ? (
            <p className="text-sm text-muted-foreground">Chưa chọn học viên nào.</p>
          ) : (
            <ul className="grid max-h-48 gap-1 overflow-y-auto rounded-md border p-1">
              {chosen.map((l) => (
                <li key={l.userId} className="flex items-center gap-2 rounded px-2 py-1">
                  <div className="flex min-w-0 flex-1 flex-col">
                    <UserText className="truncate font-medium">{l.fullName}</UserText>
                    <UserText className="truncate text-xs text-muted-foreground">
                      {l.email}
                    </UserText>
                  </div>
                  {!learner && (
                    <Button
                      type="button"
                      size="icon"
                      variant="ghost"
                      aria-label={`Bỏ ${l.fullName}`}
                      onClick={() => setChosen(chosen.filter((c) => c.userId !== l.userId))}
                    >
                      <X aria-hidden="true" />
                    </Button>
                  )}
                </li>
              ))}
            </ul>
          )}
        </section>
        <div className="grid gap-2">
          <Label id="grant-course">
            Khoá học <span className="text-destructive">*</span>
          </Label>
          <CoursePicker value={course} onChange={setCourse} labelledBy="grant-course" />
        </div>
        <AccessPeriodInput value={period} onChange={setPeriod} today={today} disabled={sending} />
        <p className="text-sm text-muted-foreground">
          {period.mode === 'duration'
            ? end && `Kết thúc dự kiến: ${formatDate(end)}.`
            : 'Để trống ngày nếu không giới hạn thời hạn.'}
        </p>
      </div>
      <DialogFooter className="items-center gap-3">
        {blocker && <p className="mr-auto text-sm text-muted-foreground">{blocker}</p>}
        <Button variant="outline" disabled={sending} onClick={onCancel}>
          Huỷ
        </Button>
        <Button disabled={blocker !== null} loading={sending} onClick={submit}>
          {chosen.length > 1 ? `Ghi danh ${chosen.length} học viên` : 'Ghi danh'}
        </Button>
      </DialogFooter>
      {!learner && (
        <LearnerPicker
          open={picking}
          onOpenChange={setPicking}
          chosen={chosen}
          onChange={setChosen}
        />
      )}
    </>
  );
}

function LearnerPicker({
  open,
  onOpenChange,
  chosen,
  onChange,
}: {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  chosen: GrantLearner[];
  onChange: (chosen: GrantLearner[]) => void;
}) {
  const [search, setSearch] = useState('');
  const students = useQuery({
    queryKey: learnerKeys.students,
    queryFn: ({ signal }) => fetchStudents(signal),
    enabled: open,
  });
  const wanted = foldForSearch(search.trim());
  const shown = useMemo(
    () =>
      (students.data ?? []).filter(
        (s) => !wanted || foldForSearch(`${s.fullName} ${s.email}`).includes(wanted),
      ),
    [students.data, wanted],
  );
  const ids = new Set(chosen.map((c) => c.userId));
  const toggle = (s: GrantLearner) =>
    onChange(
      ids.has(s.userId)
        ? chosen.filter((c) => c.userId !== s.userId)
        : [...chosen, { userId: s.userId, fullName: s.fullName, email: s.email }],
    );

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="sm:max-w-lg">
        <DialogHeader>
          <DialogTitle>Thêm học viên</DialogTitle>
          <DialogDescription>Chọn học viên của tổ chức để ghi danh.</DialogDescription>
        </DialogHeader>
        <Input
          aria-label="Tìm kiếm"
          placeholder="Tìm kiếm"
          value={search}
          onChange={(event) => setSearch(event.target.value)}
        />
        <div className="max-h-72 overflow-y-auto rounded-md border">
          {students.isPending ? (
            <p className="p-3 text-sm text-muted-foreground">Đang tải danh sách học viên…</p>
          ) : shown.length === 0 ? (
            <p className="p-3 text-sm text-muted-foreground">Không tìm thấy học viên.</p>
          ) : (
            <ul className="grid gap-0.5 p-1">
              {shown.map((s) => (
                <li key={s.userId}>
                  <label className="flex cursor-pointer items-center gap-3 rounded px-2 py-1.5 hover:bg-muted/60">
                    <Checkbox checked={ids.has(s.userId)} onCheckedChange={() => toggle(s)} />
                    <span className="flex min-w-0 flex-col">
                      <UserText className="truncate font-medium">{s.fullName}</UserText>
                      <UserText className="truncate text-xs text-muted-foreground">
                        {s.email}
                      </UserText>
                    </span>
                  </label>
                </li>
              ))}
            </ul>
          )}
        </div>
        <DialogFooter>
          <Button onClick={() => onOpenChange(false)}>Xong</Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}

/** Courses searched by name on the service, 250 ms after typing stops, while it is open. */
function CoursePicker({
  value,
  onChange,
  labelledBy,
}: {
  value: Course | null;
  onChange: (course: Course) => void;
  labelledBy: string;
}) {
  const [open, setOpen] = useState(false);
  const [text, setText] = useState('');
  const name = useDebouncedValue(text.trim(), 250);
  const courses = useQuery({
    queryKey: learnerKeys.courses(name),
    queryFn: ({ signal }) => searchCourses(name, signal),
    enabled: open,
  });
  // A failed search reads as finding nothing.
  const found = courses.isError ? [] : (courses.data ?? []);
  return (
    <Popover open={open} onOpenChange={setOpen}>
      <PopoverTrigger asChild>
        <Button
          type="button"
          variant="outline"
          role="combobox"
          aria-expanded={open}
          aria-labelledby={labelledBy}
          className="justify-between font-normal"
        >
          {value ? (
            <UserText className="truncate">{value.name}</UserText>
          ) : (
            <span className="text-muted-foreground">Chọn khoá học</span>
          )}
          <ChevronsUpDown aria-hidden="true" className="opacity-50" />
        </Button>
      </PopoverTrigger>
      <PopoverContent className="w-(--radix-popover-trigger-width) p-0" align="start">
        <Command shouldFilter={false}>
          <CommandInput placeholder="Tìm khoá học theo tên…" value={text} onValueChange={setText} />
          <CommandList>
            {!courses.isPending && <CommandEmpty>Không tìm thấy khoá học.</CommandEmpty>}
            {found.map((c) => (
              <CommandItem
                key={c.id}
                value={c.id}
                onSelect={() => {
                  onChange(c);
                  setOpen(false);
                }}
              >
                <Check
                  aria-hidden="true"
                  className={value?.id === c.id ? 'opacity-100' : 'opacity-0'}
                />
                <UserText className="truncate">{c.name}</UserText>
              </CommandItem>
            ))}
          </CommandList>
        </Command>
      </PopoverContent>
    </Popover>
  );
}
