// Pure rules of the class screens: labels, the class period, the forms' checks and bodies, and
// what the content pickers may still offer.
import { addDays, addMonths } from 'date-fns';
import type {
  ClassContent,
  ClassContentInput,
  ClassContentType,
  ClassStatus,
  StudyClass,
} from '../../core/contract/classes';
import { formatDate, parseLocalDate, toCalendarDate } from '../../core/dates';
import { foldForSearch } from '../../core/text/foldForSearch';

export const CLASS_STATUS_LABELS: Record<ClassStatus, string> = {
  draft: 'Nháp',
  published: 'Đã xuất bản',
};

export const CONTENT_TYPE_LABELS: Record<ClassContentType, string> = {
  course: 'Khoá học',
  chapter: 'Chương',
  lecture: 'Bài giảng',
  test: 'Đề thi',
};

export const CONTENT_TYPES: readonly ClassContentType[] = ['course', 'chapter', 'lecture', 'test'];

export type DurationUnit = 'day' | 'week' | 'month';

export const DURATION_UNIT_LABELS: Record<DurationUnit, string> = {
  day: 'Ngày',
  week: 'Tuần',
  month: 'Tháng',
};

/**
 * The last day of a period of `value` units from `start`, in local time: a week is seven days,
 * a month keeps the day of the month and rolls over when the target month lacks it
 * (31 January + 1 month = 3 March in a common year). Null for a start that is not a date.
 */
export function periodEnd(start: string, value: number, unit: DurationUnit): string | null {
  const from = parseLocalDate(start);
  if (!from) return null;
  if (unit === 'day') return toCalendarDate(addDays(from, value));
  if (unit === 'week') return toCalendarDate(addDays(from, value * 7));
  // date-fns clamps to the month's last day; the calendar here rolls the spare days over instead.
  const target = addMonths(new Date(from.getFullYear(), from.getMonth(), 1), value);
  return toCalendarDate(new Date(target.getFullYear(), target.getMonth(), from.getDate()));
}

export type PeriodMode = 'duration' | 'end';

export interface CreateClassValues {
  name: string;
  code: string;
  mode: PeriodMode;
  startDate: string;
  /** Text as typed, so a half-typed number can be refused rather than guessed. */
  duration: string;
  unit: DurationUnit;
  endDate: string;
}

export const NEW_CLASS: CreateClassValues = {
  name: '',
  code: '',
  mode: 'duration',
  startDate: '',
  duration: '3',
  unit: 'month',
  endDate: '',
};

export type CreateClassErrors = Partial<
  Record<'name' | 'startDate' | 'duration' | 'endDate', string>
>;

const END_BEFORE_START = 'Ngày kết thúc phải sau ngày bắt đầu';

function wholeDuration(text: string): number | null {
  const trimmed = text.trim();
  if (!/^\d+$/.test(trimmed)) return null;
  const value = Number(trimmed);
  return value >= 1 ? value : null;
}

/** The end date the create form will send, or null when it sends none. */
export function createdEndDate(values: CreateClassValues): string | null {
  if (values.mode === 'end') return values.endDate || null;
  const duration = wholeDuration(values.duration);
  if (!values.startDate || duration === null) return null;
  return periodEnd(values.startDate, duration, values.unit);
}

export function validateCreateClass(values: CreateClassValues): CreateClassErrors {
  const errors: CreateClassErrors = {};
  if (values.name.trim() === '') errors.name = 'Vui lòng nhập tên lớp';
  if (values.mode === 'duration') {
    if (!values.startDate) {
      errors.startDate = 'Vui lòng nhập ngày bắt đầu để tính thời lượng.';
    }
    if (wholeDuration(values.duration) === null) {
      errors.duration = 'Vui lòng nhập thời lượng hợp lệ.';
    }
  } else if (values.startDate && values.endDate && values.endDate < values.startDate) {
    errors.endDate = END_BEFORE_START;
  }
  return errors;
}

/** The body of POST /classes: empty values are left out. */
export function createClassBody(values: CreateClassValues) {
  const code = values.code.trim();
  const endDate = createdEndDate(values);
  return {
    name: values.name.trim(),
    ...(code ? { code } : {}),
    ...(values.startDate ? { startDate: values.startDate } : {}),
    ...(endDate ? { endDate } : {}),
  };
}

export interface ClassInfoValues {
  name: string;
  code: string;
  startDate: string;
  endDate: string;
}

export const infoValuesOf = (record: StudyClass): ClassInfoValues => ({
  name: record.name,
  code: record.code ?? '',
  startDate: record.startDate ?? '',
  endDate: record.endDate ?? '',
});

export function validateClassInfo(
  values: ClassInfoValues,
): Partial<Record<keyof ClassInfoValues, string>> {
  const errors: Partial<Record<keyof ClassInfoValues, string>> = {};
  if (values.name.trim() === '') errors.name = 'Vui lòng nhập tên lớp';
  if (values.startDate && values.endDate && values.endDate < values.startDate) {
    errors.endDate = END_BEFORE_START;
  }
  return errors;
}

/** The body of the details PATCH: empty values clear the field. */
export const classInfoBody = (values: ClassInfoValues) => ({
  name: values.name.trim(),
  code: values.code.trim() || null,
  startDate: values.startDate || null,
  endDate: values.endDate || null,
});

export const sameInfo = (a: ClassInfoValues, b: ClassInfoValues) =>
  a.name === b.name && a.code === b.code && a.startDate === b.startDate && a.endDate === b.endDate;

export const periodText = (record: Pick<StudyClass, 'startDate' | 'endDate'>) =>
  `${formatDate(record.startDate)} – ${formatDate(record.endDate)}`;

/** "L01 — Lớp A" with a code, the name alone without. */
export const classLabel = (record: Pick<StudyClass, 'code' | 'name'>) =>
  record.code ? `${record.code} — ${record.name}` : record.name;

/** Client-side search of the class list: name or code containing the text, any case. */
export function matchesClassSearch(record: StudyClass, text: string): boolean {
  const wanted = text.trim().toLowerCase();
  if (!wanted) return true;
  return (
    record.name.toLowerCase().includes(wanted) || (record.code ?? '').toLowerCase().includes(wanted)
  );
}

/** The id of the content a row points at, by its type. */
export function contentIdOf(content: ClassContent): string | null {
  switch (content.contentType) {
    case 'course':
      return content.courseId ?? null;
    case 'chapter':
      return content.chapterId ?? null;
    case 'lecture':
      return content.lectureId ?? null;
    case 'test':
      return content.testId ?? null;
  }
}

export const DELETED_TITLE = 'Đã xoá';

export function contentTitle(content: ClassContent): string {
  const title = {
    course: content.courseTitle,
    chapter: content.chapterTitle,
    lecture: content.lectureTitle,
    test: content.testTitle,
  }[content.contentType];
  return title || DELETED_TITLE;
}

/** Ids already in the class, per type: the pickers leave them out. */
export function takenIds(contents: readonly ClassContent[]): Record<ClassContentType, Set<string>> {
  const taken = {
    course: new Set<string>(),
    chapter: new Set<string>(),
    lecture: new Set<string>(),
    test: new Set<string>(),
  };
  for (const content of contents) {
    const id = contentIdOf(content);
    if (id) taken[content.contentType].add(id);
  }
  return taken;
}

/** What a picker offers: not in the class, and matching the typed text (folded, any case). */
export function pickable<T>(
  items: readonly T[],
  taken: ReadonlySet<string>,
  search: string,
  idOf: (item: T) => string,
  labelOf: (item: T) => string,
): T[] {
  const wanted = foldForSearch(search.trim());
  return items.filter(
    (item) => !taken.has(idOf(item)) && (!wanted || foldForSearch(labelOf(item)).includes(wanted)),
  );
}

/** What the content dialog sends for its choices, or null until the chosen type's id is set. */
export function contentInput(
  type: ClassContentType,
  choice: { courseId?: string; chapterId?: string; lectureId?: string; testId?: string },
  isRequired: boolean,
): ClassContentInput | null {
  switch (type) {
    case 'course':
      return choice.courseId ? { contentType: type, courseId: choice.courseId, isRequired } : null;
    case 'chapter':
      return choice.chapterId
        ? { contentType: type, chapterId: choice.chapterId, isRequired }
        : null;
    case 'lecture':
      return choice.lectureId
        ? { contentType: type, lectureId: choice.lectureId, isRequired }
        : null;
    case 'test':
      return choice.testId ? { contentType: type, testId: choice.testId, isRequired } : null;
  }
}
