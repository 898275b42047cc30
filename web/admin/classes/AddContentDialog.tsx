import { useId, useMemo, useState } from 'react';
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { Check } from 'lucide-react';
import { call, errorMessage } from '../../core/api';
import {
  addClassContent,
  type ClassContent,
  type ClassContentType,
} from '../../core/contract/classes';
import { chapterLectures, courseChapters, listCourses } from '../../core/contract/courses';
import { listTests } from '../../core/contract/tests';
import { useDebouncedValue } from '../../core/kit';
import {
  Button,
  Checkbox,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
  Input,
  Label,
  Spinner,
  cn,
  toast,
} from '../../core/ui';
import { invalidateClasses } from './api';
import { CONTENT_TYPE_LABELS, CONTENT_TYPES, contentInput, pickable, takenIds } from './rules';

export function AddContentDialog({
  classId,
  present,
  open,
  onOpenChange,
}: {
  classId: string;
  present: readonly ClassContent[];
  open: boolean;
  onOpenChange: (open: boolean) => void;
}) {
  const [busy, setBusy] = useState(false);
  return (
    <Dialog open={open} onOpenChange={(next) => !busy && onOpenChange(next)}>
      <DialogContent className="max-h-[90vh] overflow-y-auto sm:max-w-2xl">
        {open && (
          <AddContentForm
            classId={classId}
            present={present}
            onBusyChange={setBusy}
            onDone={() => onOpenChange(false)}
          />
        )}
      </DialogContent>
    </Dialog>
  );
}

interface Choice {
  courseId?: string;
  chapterId?: string;
  lectureId?: string;
  testId?: string;
}

function AddContentForm({
  classId,
  present,
  onBusyChange,
  onDone,
}: {
  classId: string;
  present: readonly ClassContent[];
  onBusyChange: (busy: boolean) => void;
  onDone: () => void;
}) {
  const client = useQueryClient();
  const [type, setType] = useState<ClassContentType>('course');
  const [choice, setChoice] = useState<Choice>({});
  const [required, setRequired] = useState(false);
  const [sending, setSending] = useState(false);
  const taken = useMemo(() => takenIds(present), [present]);
  const input = contentInput(type, choice, required);

  const chooseType = (next: ClassContentType) => {
    setType(next);
    setChoice({});
  };

  const submit = async () => {
    if (!input || sending) return;
    setSending(true);
    onBusyChange(true);
    try {
      await call(addClassContent, { params: { classId }, body: input });
      toast.success('Đã thêm nội dung vào lớp.');
      void invalidateClasses(client);
      onBusyChange(false);
      onDone();
    } catch (error) {
      toast.error(errorMessage(error, 'Thêm nội dung thất bại.'));
      onBusyChange(false);
    } finally {
      setSending(false);
    }
  };

  return (
    <>
      <DialogHeader>
        <DialogTitle>Thêm nội dung vào lớp</DialogTitle>
        <DialogDescription className="sr-only">
          Chọn loại nội dung rồi chọn nội dung cần mở cho lớp.
        </DialogDescription>
      </DialogHeader>
      <div className="flex flex-col gap-4">
        <div role="group" aria-label="Loại nội dung" className="flex flex-col gap-2">
          <span className="text-sm font-medium" aria-hidden>
            Loại nội dung
          </span>
          <div className="flex flex-wrap gap-2">
            {CONTENT_TYPES.map((option) => (
              <Button
                key={option}
                type="button"
                size="sm"
                variant={type === option ? 'default' : 'outline'}
                aria-pressed={type === option}
                onClick={() => chooseType(option)}
              >
                {CONTENT_TYPE_LABELS[option]}
              </Button>
            ))}
          </div>
        </div>
        {type === 'test' ? (
          <TestPicker
            taken={taken.test}
            value={choice.testId}
            onChange={(testId) => setChoice({ testId })}
          />
        ) : (
          <>
            <CoursePicker
              label={type === 'course' ? 'Khoá học' : 'Khoá học gốc'}
              taken={type === 'course' ? taken.course : new Set()}
              value={choice.courseId}
              onChange={(courseId) => setChoice({ courseId })}
            />
            {(type === 'chapter' || type === 'lecture') && (
              <ChapterPicker
                courseId={choice.courseId}
                taken={type === 'chapter' ? taken.chapter : new Set()}
                value={choice.chapterId}
                onChange={(chapterId) => setChoice({ courseId: choice.courseId, chapterId })}
              />
            )}
            {type === 'lecture' && (
              <LecturePicker
                chapterId={choice.chapterId}
                taken={taken.lecture}
                value={choice.lectureId}
                onChange={(lectureId) => setChoice({ ...choice, lectureId })}
              />
            )}
          </>
        )}
        <Label className="flex items-center gap-2 font-normal">
          <Checkbox checked={required} onCheckedChange={(next) => setRequired(next === true)} />
          Nội dung bắt buộc — học viên phải hoàn thành
        </Label>
      </div>
      <DialogFooter>
        <Button variant="outline" disabled={sending} onClick={onDone}>
          Huỷ
        </Button>
        <Button disabled={!input || sending} loading={sending} onClick={() => void submit()}>
          Thêm vào lớp
        </Button>
      </DialogFooter>
    </>
  );
}

interface Option {
  id: string;
  label: string;
}

/** A labelled search box over a short list of options, one of which may be chosen. */
function PickerList({
  label,
  placeholder,
  search,
  onSearch,
  options,
  loading,
  emptyText,
  value,
  onChange,
  disabled,
}: {
  label: string;
  placeholder: string;
  search: string;
  onSearch: (text: string) => void;
  options: readonly Option[];
  loading: boolean;
  emptyText: string;
  value: string | undefined;
  onChange: (id: string) => void;
  disabled?: boolean;
}) {
  const inputId = useId();
  return (
    <div className="flex flex-col gap-2">
      <Label htmlFor={inputId}>{label}</Label>
      <Input
        id={inputId}
        type="search"
        placeholder={placeholder}
        value={search}
        disabled={disabled}
        onChange={(event) => onSearch(event.target.value)}
      />
      <div className="max-h-44 overflow-y-auto rounded-md border">
        {loading ? (
          <p className="flex items-center gap-2 p-3 text-sm text-muted-foreground">
            <Spinner aria-hidden /> Đang tải…
          </p>
        ) : options.length === 0 ? (
          <p className="p-3 text-sm text-muted-foreground">{emptyText}</p>
        ) : (
          <ul role="listbox" aria-label={label} className="divide-y">
            {options.map((option) => {
              const selected = option.id === value;
              return (
                <li
                  key={option.id}
                  role="option"
                  aria-selected={selected}
                  tabIndex={0}
                  className={cn(
                    'flex cursor-pointer items-center justify-between gap-2 px-3 py-2 text-sm hover:bg-muted/60 focus-visible:outline-2 focus-visible:outline-ring',
                    selected && 'bg-primary/10 font-medium',
                  )}
                  onClick={() => onChange(option.id)}
                  onKeyDown={(event) => {
                    if (event.key === 'Enter' || event.key === ' ') {
                      event.preventDefault();
                      onChange(option.id);
                    }
                  }}
                >
                  <span className="min-w-0 truncate">{option.label}</span>
                  {selected && <Check aria-hidden className="size-4 shrink-0 text-primary" />}
                </li>
              );
            })}
          </ul>
        )}
      </div>
    </div>
  );
}

function CoursePicker({
  label,
  taken,
  value,
  onChange,
}: {
  label: string;
  taken: ReadonlySet<string>;
  value: string | undefined;
  onChange: (id: string) => void;
}) {
  const [search, setSearch] = useState('');
  const name = useDebouncedValue(search.trim(), 250);
  const courses = useQuery({
    queryKey: ['classes', 'course-choices', name],
    queryFn: ({ signal }) =>
      call(listCourses, { query: { name: name || undefined, limit: 100 }, signal }),
  });
  // A failed search reads as no match.
  const options = pickable(
    courses.data ?? [],
    taken,
    '',
    (c) => c.id,
    (c) => c.name,
  ).map((c) => ({ id: c.id, label: c.name }));
  return (
    <PickerList
      label={label}
      placeholder="Tìm khoá học theo tên…"
      search={search}
      onSearch={setSearch}
      options={options}
      loading={courses.isPending}
      emptyText="Không tìm thấy khoá học."
      value={value}
      onChange={onChange}
    />
  );
}

function ChapterPicker({
  courseId,
  taken,
  value,
  onChange,
}: {
  courseId: string | undefined;
  taken: ReadonlySet<string>;
  value: string | undefined;
  onChange: (id: string) => void;
}) {
  const [search, setSearch] = useState('');
  const chapters = useQuery({
    queryKey: ['classes', 'chapter-choices', courseId],
    queryFn: ({ signal }) => call(courseChapters, { params: { courseId: courseId! }, signal }),
    enabled: courseId !== undefined,
  });
  const options = pickable(
    chapters.data ?? [],
    taken,
    search,
    (c) => c.id,
    (c) => c.name,
  ).map((c) => ({ id: c.id, label: c.name }));
  return (
    <PickerList
      label="Chương"
      placeholder="Chọn khoá học trước…"
      search={search}
      onSearch={setSearch}
      options={options}
      loading={courseId !== undefined && chapters.isPending}
      emptyText={courseId ? 'Khoá học này chưa có chương nào.' : 'Chưa chọn khoá học.'}
      value={value}
      onChange={onChange}
      disabled={!courseId}
    />
  );
}

function LecturePicker({
  chapterId,
  taken,
  value,
  onChange,
}: {
  chapterId: string | undefined;
  taken: ReadonlySet<string>;
  value: string | undefined;
  onChange: (id: string) => void;
}) {
  const [search, setSearch] = useState('');
  const lectures = useQuery({
    queryKey: ['classes', 'lecture-choices', chapterId],
    queryFn: ({ signal }) => call(chapterLectures, { params: { chapterId: chapterId! }, signal }),
    enabled: chapterId !== undefined,
  });
  const options = pickable(
    lectures.data ?? [],
    taken,
    search,
    (l) => l.id,
    (l) => l.title,
  ).map((l) => ({ id: l.id, label: l.title }));
  return (
    <PickerList
      label="Bài giảng"
      placeholder="Chọn chương trước…"
      search={search}
      onSearch={setSearch}
      options={options}
      loading={chapterId !== undefined && lectures.isPending}
      emptyText={chapterId ? 'Chương này chưa có bài giảng nào.' : 'Chưa chọn chương.'}
      value={value}
      onChange={onChange}
      disabled={!chapterId}
    />
  );
}

function TestPicker({
  taken,
  value,
  onChange,
}: {
  taken: ReadonlySet<string>;
  value: string | undefined;
  onChange: (id: string) => void;
}) {
  const [search, setSearch] = useState('');
  const tests = useQuery({
    queryKey: ['classes', 'test-choices'],
    queryFn: ({ signal }) => call(listTests, { query: { limit: 100 }, signal }),
  });
  const options = pickable(
    tests.data ?? [],
    taken,
    search,
    (t) => t.id,
    (t) => t.name,
  ).map((t) => ({ id: t.id, label: t.name }));
  return (
    <PickerList
      label="Đề thi"
      placeholder="Tìm đề thi theo tên…"
      search={search}
      onSearch={setSearch}
      options={options}
      loading={tests.isPending}
      emptyText="Không tìm thấy đề thi."
      value={value}
      onChange={onChange}
    />
  );
}
