import { useId, useState } from 'react';
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { Check, ChevronsUpDown } from 'lucide-react';
import { call, errorMessage } from '../../core/api';
import {
  courseChapters,
  listCourses,
  type Chapter,
  type Course,
  type Lecture,
} from '../../core/contract/courses';
import { FormField, useDebouncedValue } from '../../core/kit';
import {
  Button,
  Command,
  CommandEmpty,
  CommandInput,
  CommandItem,
  CommandList,
  Popover,
  PopoverContent,
  PopoverTrigger,
  Select,
  SelectContent,
  SelectItem,
  SelectTrigger,
  SelectValue,
  cn,
  toast,
} from '../../core/ui';
import { courseKeys } from './api';
import {
  addLecture,
  contentKeys,
  refreshChapters,
  refreshLectures,
  saveChapter,
  saveLecture,
} from './contentApi';
import { DetailDialog, ShownFailure } from './DetailDialog';

const valuesOf = (record: { description: string | null; tagIds: string[] }, name: string) => ({
  name,
  description: record.description ?? '',
  tagIds: [...record.tagIds],
});
const EMPTY = { name: '', description: '', tagIds: [] as string[] };

/** Creates a chapter (no `chapter`) or changes one. */
export function ChapterDialog({
  courseId,
  chapter,
  open,
  onOpenChange,
}: {
  courseId: string;
  chapter: Chapter | null;
  open: boolean;
  onOpenChange: (open: boolean) => void;
}) {
  const client = useQueryClient();
  return (
    <DetailDialog
      open={open}
      onOpenChange={onOpenChange}
      copy={{
        title: chapter ? 'Sửa chương' : 'Tạo chương mới',
        nameLabel: 'Tên chương',
        blankName: 'Vui lòng nhập tên chương',
        submit: chapter ? 'Lưu thay đổi' : 'Tạo chương',
      }}
      initial={chapter ? valuesOf(chapter, chapter.name) : EMPTY}
      onSave={async (values) => {
        try {
          await saveChapter(courseId, chapter, values);
        } catch (error) {
          throw new ShownFailure(errorMessage(error, 'Lưu chương thất bại.'));
        }
        toast.success(chapter ? 'Đã lưu chương.' : 'Đã tạo chương.');
        void refreshChapters(client, courseId);
      }}
    />
  );
}

/**
 * Creates a lecture. With `chapterId` the chapter is fixed (the content tab); without it the
 * dialog first asks for a course and one of its chapters (the lecture library).
 */
export function CreateLectureDialog({
  chapterId,
  open,
  onOpenChange,
  onCreated,
}: {
  chapterId?: string;
  open: boolean;
  onOpenChange: (open: boolean) => void;
  onCreated?: (lecture: Lecture) => void;
}) {
  const client = useQueryClient();
  const [course, setCourse] = useState<Course | null>(null);
  const [chosenChapter, setChosenChapter] = useState('');
  const [chapterMissing, setChapterMissing] = useState(false);
  const fixed = chapterId !== undefined;

  const change = (next: boolean) => {
    if (!next) {
      setCourse(null);
      setChosenChapter('');
      setChapterMissing(false);
    }
    onOpenChange(next);
  };

  return (
    <DetailDialog
      open={open}
      onOpenChange={change}
      copy={{
        title: 'Tạo bài giảng',
        description:
          'Nội dung (video, PDF, bài kiểm tra) thêm sau, ngay trong danh sách bài giảng.',
        nameLabel: 'Tên bài giảng',
        blankName: 'Vui lòng nhập tên bài giảng',
        submit: 'Tạo bài giảng',
      }}
      initial={EMPTY}
      onSave={async (values) => {
        const target = chapterId ?? chosenChapter;
        if (!target) {
          setChapterMissing(true);
          throw new ShownFailure(null);
        }
        let created: Lecture;
        try {
          created = await addLecture(target, values);
        } catch (error) {
          throw new ShownFailure(errorMessage(error, 'Tạo bài giảng thất bại.'));
        }
        toast.success(`Đã tạo bài giảng "${created.title}".`);
        void refreshLectures(client, target);
        void client.invalidateQueries({ queryKey: ['lectures'] });
        onCreated?.(created);
      }}
    >
      {!fixed && (
        <div className="grid gap-4 sm:grid-cols-2">
          <CoursePicker
            value={course}
            onChange={(next) => {
              if (next?.id !== course?.id) setChosenChapter('');
              setCourse(next);
            }}
          />
          <ChapterSelect
            courseId={course?.id ?? null}
            value={chosenChapter}
            missing={chapterMissing && !chosenChapter}
            onChange={(id) => {
              setChosenChapter(id);
              setChapterMissing(false);
            }}
          />
        </div>
      )}
    </DetailDialog>
  );
}

function CoursePicker({
  value,
  onChange,
}: {
  value: Course | null;
  onChange: (course: Course | null) => void;
}) {
  const [open, setOpen] = useState(false);
  const [search, setSearch] = useState('');
  const term = useDebouncedValue(search.trim(), 250);
  // The field's label names the trigger: the popover root renders no element of its own.
  const id = useId();
  const courses = useQuery({
    queryKey: [...courseKeys.all, 'picker', term],
    queryFn: ({ signal }) =>
      call(listCourses, { query: { name: term || undefined, limit: 100 }, signal }),
    enabled: open,
  });
  return (
    <FormField label="Khoá học" required id={id}>
      <Popover open={open} onOpenChange={setOpen}>
        <PopoverTrigger asChild>
          <Button
            id={id}
            type="button"
            variant="outline"
            role="combobox"
            aria-expanded={open}
            className="w-full justify-between px-3 font-normal"
          >
            <span className={cn('truncate', !value && 'text-muted-foreground')}>
              {value?.name ?? 'Chọn khoá học…'}
            </span>
            <ChevronsUpDown className="opacity-50" aria-hidden="true" />
          </Button>
        </PopoverTrigger>
        <PopoverContent
          className="w-(--radix-popover-trigger-width) min-w-64 p-0"
          align="start"
          aria-label="Chọn khoá học"
        >
          <Command shouldFilter={false}>
            <CommandInput placeholder="Tìm kiếm" value={search} onValueChange={setSearch} />
            <CommandList>
              {courses.isPending ? (
                <div className="py-6 text-center text-sm text-muted-foreground">Đang tải…</div>
              ) : (
                <>
                  <CommandEmpty>Không tìm thấy khoá học.</CommandEmpty>
                  {(courses.data ?? []).map((course) => (
                    <CommandItem
                      key={course.id}
                      value={course.id}
                      onSelect={() => {
                        onChange(course);
                        setOpen(false);
                      }}
                    >
                      <Check
                        aria-hidden="true"
                        className={cn(course.id === value?.id ? 'opacity-100' : 'opacity-0')}
                      />
                      <span className="truncate">{course.name}</span>
                    </CommandItem>
                  ))}
                </>
              )}
            </CommandList>
          </Command>
        </PopoverContent>
      </Popover>
    </FormField>
  );
}

function ChapterSelect({
  courseId,
  value,
  missing,
  onChange,
}: {
  courseId: string | null;
  value: string;
  missing: boolean;
  onChange: (chapterId: string) => void;
}) {
  const chapters = useQuery({
    queryKey: courseKeys.chapters(courseId ?? ''),
    queryFn: ({ signal }) => call(courseChapters, { params: { courseId: courseId! }, signal }),
    enabled: courseId !== null,
  });
  const loading = courseId !== null && chapters.isPending;
  const id = useId();
  const placeholder = !courseId
    ? 'Chọn khoá học trước'
    : loading
      ? 'Đang tải chương…'
      : 'Chọn chương…';
  return (
    <FormField label="Chương" required id={id} error={missing ? 'Vui lòng chọn chương' : undefined}>
      <Select value={value} onValueChange={onChange} disabled={!courseId || loading}>
        <SelectTrigger id={id} aria-invalid={missing || undefined} className="w-full">
          <SelectValue placeholder={placeholder} />
        </SelectTrigger>
        <SelectContent>
          {(chapters.data ?? []).map((chapter) => (
            <SelectItem key={chapter.id} value={chapter.id}>
              {chapter.name}
            </SelectItem>
          ))}
        </SelectContent>
      </Select>
    </FormField>
  );
}

export function EditLectureDialog({
  lecture,
  open,
  onOpenChange,
}: {
  lecture: Lecture;
  open: boolean;
  onOpenChange: (open: boolean) => void;
}) {
  const client = useQueryClient();
  return (
    <DetailDialog
      open={open}
      onOpenChange={onOpenChange}
      copy={{
        title: 'Sửa bài giảng',
        nameLabel: 'Tên bài giảng',
        blankName: 'Vui lòng nhập tên bài giảng',
        submit: 'Lưu thay đổi',
        blockBlank: true,
      }}
      initial={valuesOf(lecture, lecture.title)}
      onSave={async (values) => {
        try {
          await saveLecture(lecture, values);
        } catch (error) {
          toast.error(errorMessage(error, 'Lưu bài giảng thất bại.'));
          throw new ShownFailure(null);
        }
        toast.success('Đã lưu bài giảng.');
        void client.invalidateQueries({ queryKey: contentKeys.lectures(lecture.chapterId) });
        void client.invalidateQueries({ queryKey: ['lecture', lecture.id] });
      }}
    />
  );
}
