// What the statistics and report screens decide on their own: time ranges, chart geometry,
// labels and number formats. Every function here is pure; the screens only lay them out.
import { addDays, format, isValid, startOfDay, subDays } from 'date-fns';
import type {
  Granularity,
  ReportFamily,
  ReportScope,
  SeriesMetric,
  SummaryCounter,
} from '../../core/contract/analytics';
import { REPORT_FAMILIES } from '../../core/contract/analytics';
import { parseLocalDate, toCalendarDate } from '../../core/dates';

const DAY_MS = 86_400_000;

// ---- time ranges ------------------------------------------------------------------------------

export const PRESETS = [
  { value: '1d', label: 'Ngày hôm qua', days: 1, granularity: 'day' },
  { value: '7d', label: '7 ngày', days: 7, granularity: 'day' },
  { value: '30d', label: '30 ngày', days: 30, granularity: 'day' },
  { value: '90d', label: '90 ngày', days: 90, granularity: 'week' },
  { value: '365d', label: '12 tháng', days: 365, granularity: 'month' },
] as const satisfies readonly {
  value: string;
  label: string;
  days: number;
  granularity: Granularity;
}[];

export type PresetValue = (typeof PRESETS)[number]['value'];
export type RangeChoice = PresetValue | 'custom';
export const DEFAULT_PRESET: PresetValue = '30d';
export const CUSTOM_LABEL = 'Tùy chọn';

export interface ResolvedRange {
  /** ISO 8601 instants in UTC. */
  from: string;
  to: string;
  granularity: Granularity;
}

/** Local calendar dates "yyyy-MM-dd" of a custom range. */
export interface CustomDates {
  from: string;
  to: string;
}

/** Days → the coarsest bucket that still gives a readable number of bars. */
export function granularityForDays(days: number): Granularity {
  if (days <= 31) return 'day';
  if (days <= 366) return 'week';
  return 'month';
}

/** A custom range: whole local days, never reaching into today. */
export function resolveCustom(dates: CustomDates, now: Date): ResolvedRange {
  const today = startOfDay(now);
  const yesterday = subDays(today, 1);
  const end = parseLocalDate(dates.to);
  const last = end && end < today ? end : yesterday;
  const start = parseLocalDate(dates.from);
  const first = start && start <= last ? start : last;
  const to = addDays(last, 1);
  const days = Math.max(1, Math.round((to.getTime() - first.getTime()) / DAY_MS));
  return {
    from: first.toISOString(),
    to: to.toISOString(),
    granularity: granularityForDays(days),
  };
}

/**
 * The range a choice stands for at the instant `now`. The screen captures `now` once per choice,
 * so the same choice keeps the same range (and the same cache key) until the user chooses again.
 */
export function resolveRange(
  choice: RangeChoice | string,
  now: Date,
  custom?: CustomDates,
): ResolvedRange {
  if (choice === 'custom' && custom) return resolveCustom(custom, now);
  if (choice === '1d') {
    const today = startOfDay(now);
    return {
      from: subDays(today, 1).toISOString(),
      to: today.toISOString(),
      granularity: 'day',
    };
  }
  const preset = PRESETS.find((p) => p.value === choice) ?? PRESETS[2];
  return {
    from: new Date(now.getTime() - preset.days * DAY_MS).toISOString(),
    to: now.toISOString(),
    granularity: preset.granularity,
  };
}

/** The custom dates offered when "Tùy chọn" is chosen the first time: the 30 days to yesterday. */
export function initialCustomDates(now: Date): CustomDates {
  const yesterday = subDays(startOfDay(now), 1);
  return { from: toCalendarDate(subDays(yesterday, 30)), to: toCalendarDate(yesterday) };
}

export const RANGE_MESSAGES = {
  startAfterEnd: 'Ngày bắt đầu phải trước hoặc bằng ngày kết thúc.',
  endAfterStart: 'Ngày kết thúc phải sau hoặc bằng ngày bắt đầu.',
  endNotPast: 'Ngày kết thúc phải trước ngày hôm nay.',
} as const;

export interface CustomDateCheck {
  startInvalid: boolean;
  endInvalid: boolean;
  /** The one message shown under the boxes: the start's, else the end's. */
  message: string | null;
}

export function checkCustomDates(dates: CustomDates, now: Date): CustomDateCheck {
  const start = parseLocalDate(dates.from);
  const end = parseLocalDate(dates.to);
  const today = startOfDay(now);
  let startMessage: string | null = null;
  let endMessage: string | null = null;
  if (start && end && start > end) {
    startMessage = RANGE_MESSAGES.startAfterEnd;
    endMessage = RANGE_MESSAGES.endAfterStart;
  }
  if (end && end >= today) endMessage = RANGE_MESSAGES.endNotPast;
  return {
    startInvalid: startMessage !== null,
    endInvalid: endMessage !== null,
    message: startMessage ?? endMessage,
  };
}

/** A typed date box value, or null when it cannot be read (the box then keeps its last value). */
export function readDateBox(value: string): string | null {
  return parseLocalDate(value) ? value : null;
}

export const yesterdayOf = (now: Date) => toCalendarDate(subDays(startOfDay(now), 1));

// ---- counters and series ------------------------------------------------------------------------

export const SUMMARY_LABELS: Record<SummaryCounter, string> = {
  courses: 'Khoá học',
  chapters: 'Chương',
  lectures: 'Bài giảng',
  videos: 'Video',
  pdfFiles: 'Tệp PDF',
  questions: 'Câu hỏi',
  inCourseExams: 'Quiz khoá học',
  centralizedExams: 'Thi tập trung',
  teachers: 'Giáo viên',
  students: 'Học viên',
};

export const METRIC_LABELS: Record<SeriesMetric, string> = {
  appOpened: 'Lượt truy cập',
  registrations: 'Đăng ký tài khoản mới',
  logins: 'Lượt đăng nhập',
  videoViews: 'Lượt xem video',
  videoCompletions: 'Lượt xem xong video',
  pdfViews: 'Lượt xem PDF',
};

/** Series metrics a space offers, in order; the first is preselected. */
export function offeredMetrics(platform: boolean): SeriesMetric[] {
  return platform
    ? ['registrations', 'logins', 'appOpened', 'videoViews', 'videoCompletions', 'pdfViews']
    : ['appOpened', 'videoViews', 'videoCompletions', 'pdfViews'];
}

const numberFormat = new Intl.NumberFormat('vi-VN');

/** Vietnamese digit grouping: 1234567 → "1.234.567". */
export const formatCount = (value: number) => numberFormat.format(value);

/** A bar's height in percent of the plot: to scale, with a visible floor for a non-zero count. */
export function barHeight(count: number, largest: number): number {
  if (count <= 0) return 0;
  return Math.max(2, (count / Math.max(largest, 1)) * 100);
}

/** With n buckets only every k-th label is shown, and always the last. */
export function showsLabel(index: number, n: number): boolean {
  const step = Math.max(1, Math.ceil(n / 10));
  return index === n - 1 || index % step === 0;
}

/** "dd/MM" for days and weeks, "MM/yyyy" for months; an unreadable bucket as received. */
export function bucketLabel(bucket: string, granularity: Granularity): string {
  // Only ISO text is read: the engine's lenient parser would turn "tuần 9" into a September date.
  const date = /^\d{4}-\d{2}-\d{2}/.test(bucket) ? new Date(bucket) : null;
  if (!date || !isValid(date)) return bucket;
  return format(date, granularity === 'month' ? 'MM/yyyy' : 'dd/MM');
}

/** "—" without attempts, else the rounded share of completions. */
export function rateText(attempts: number, completions: number): string {
  if (attempts === 0) return '—';
  return `${Math.round((completions / attempts) * 100)}%`;
}

// ---- report builder -------------------------------------------------------------------------------

export const DIMENSION_LABELS = {
  day: 'Ngày',
  course: 'Khoá học',
  chapter: 'Chương',
  lecture: 'Bài giảng',
  test: 'Bài kiểm tra',
  tag: 'Thẻ',
} as const;
export type DimensionName = keyof typeof DIMENSION_LABELS;
export const DIMENSIONS = Object.keys(DIMENSION_LABELS) as DimensionName[];

export const FAMILY_LABELS: Record<ReportFamily, string> = {
  consumption: 'Lượt xem / hoàn thành',
  quiz: 'Làm bài / đạt',
};

export const METRIC_NAMES: Record<string, string> = {
  views: 'Lượt xem',
  completions: 'Lượt hoàn thành',
  attempts: 'Lượt làm',
  passed: 'Lượt đạt',
  passRate: 'Tỉ lệ đạt (%)',
};

export const SCOPE_LABELS: Record<ReportScope, string> = {
  org: 'Toàn tổ chức',
  course: 'Khoá học',
  schedule: 'Lịch thi',
};

const COLUMN_LABELS: Record<string, string> = {
  ...DIMENSION_LABELS,
  ...METRIC_NAMES,
  chapter_id: 'ID chương',
  chapter_name: 'Chương',
  course_id: 'ID khoá học',
  course_name: 'Khoá học',
  lecture_id: 'ID bài giảng',
  lecture_title: 'Bài giảng',
  tag_id: 'ID thẻ',
  tag_name: 'Thẻ',
  test_id: 'ID bài kiểm tra',
  test_name: 'Bài kiểm tra',
};

/** A column's header; a column without a label shows its name. */
export const columnLabel = (name: string) =>
  Object.hasOwn(COLUMN_LABELS, name) ? (COLUMN_LABELS[name] as string) : name;

/** Identifier columns stay in the answer (for exports) but not on screen. */
export const visibleColumns = (columns: readonly string[]) =>
  columns.filter((name) => !name.endsWith('_id'));

export function cellText(value: unknown): string {
  if (value === null || value === undefined) return '—';
  if (typeof value === 'number') return formatCount(value);
  return String(value);
}

/** Labels of a list of names joined by ", " (unknown names as they are). */
export const joinLabels = (names: readonly string[]) => names.map(columnLabel).join(', ');

export interface ReportFormState {
  family: ReportFamily;
  dimensions: string[];
  metrics: string[];
  /** Local dates "yyyy-MM-dd", or "" when not set. */
  from: string;
  to: string;
}

export const familyMetrics = (family: ReportFamily): readonly string[] => REPORT_FAMILIES[family];

export const INITIAL_REPORT_FORM: ReportFormState = {
  family: 'consumption',
  dimensions: ['day'],
  metrics: ['views'],
  from: '',
  to: '',
};

/** A new family starts over from the day dimension and the family's first metric. */
export function switchFamily(form: ReportFormState, family: ReportFamily): ReportFormState {
  return { ...form, family, dimensions: ['day'], metrics: [familyMetrics(family)[0]!] };
}

/** Toggles a name in a list, keeping the offered order. */
export function toggled(list: readonly string[], name: string, order: readonly string[]): string[] {
  const next = list.includes(name) ? list.filter((n) => n !== name) : [...list, name];
  return order.filter((n) => next.includes(n));
}

export interface ReportFormErrors {
  dimensions?: string;
  metrics?: string;
}

export function validateReportForm(form: ReportFormState): ReportFormErrors {
  const errors: ReportFormErrors = {};
  if (form.dimensions.length === 0) errors.dimensions = 'Chọn ít nhất một chiều';
  if (form.metrics.length === 0) errors.metrics = 'Chọn ít nhất một chỉ số';
  return errors;
}

/** Dates the user set, each present only when set. */
export function formDates(form: Pick<ReportFormState, 'from' | 'to'>): {
  from?: string;
  to?: string;
} {
  return { ...(form.from ? { from: form.from } : {}), ...(form.to ? { to: form.to } : {}) };
}

export interface ReportTarget {
  scope: ReportScope;
  courseId: string | null;
  scheduleId: string | null;
}

/** The filters of a query: the set dates and the scope's own key. */
export function reportFilters(form: ReportFormState, target: ReportTarget): Record<string, string> {
  const filters: Record<string, string> = formDates(form);
  if (target.scope === 'course' && target.courseId) filters.courseId = target.courseId;
  if (target.scope === 'schedule' && target.scheduleId) filters.scheduleId = target.scheduleId;
  return filters;
}

export const CONFIG_NAME_MAX = 255;

export function validateConfigName(name: string): string | null {
  const trimmed = name.trim();
  if (!trimmed) return 'Nhập tên báo cáo';
  if (trimmed.length > CONFIG_NAME_MAX) return 'Tên tối đa 255 ký tự';
  return null;
}

// ---- CSV download ---------------------------------------------------------------------------------

// eslint-disable-next-line no-control-regex
const UNSAFE_IN_FILE_NAME = /[\u0000-\u001f\u007f/\\:*?"<>|]/g;

/**
 * A file name from a configuration name: no path separators, control or reserved characters, no
 * leading dots or spaces, so the download stays a plain file in the download folder.
 */
export function csvFileName(name: string): string {
  const base = name
    .replace(UNSAFE_IN_FILE_NAME, ' ')
    .replace(/\s+/g, ' ')
    .trim()
    .replace(/^[.\s]+/, '')
    .slice(0, 120)
    .trim();
  return `${base || 'bao-cao'}.csv`;
}

const BOM = '\uFEFF';
export const withBom = (text: string) => (text.startsWith(BOM) ? text : BOM + text);
