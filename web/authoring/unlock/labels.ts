// What a rule means, in the words chips, summaries and dialogs show. Pure: the course's
// settings and one override in, a label out; scores are written with one decimal.
import type {
  CourseUnlockConfig,
  CourseUnlockSettings,
  ItemRule,
  LectureGate,
} from '../../core/contract/unlock';

export interface RuleLabel {
  label: string;
  /** An override of this row's own, shown in the warning tone. */
  customised: boolean;
}

export const formatScore = (score: number): string => score.toFixed(1);

export function chapterLabel(
  startOpen: boolean | null,
  settings: Pick<CourseUnlockSettings, 'chapterMode'>,
): RuleLabel {
  const open = startOpen ?? settings.chapterMode === 'independent';
  return {
    label: open ? 'Bài đầu luôn mở' : 'Bài đầu chờ chương trước',
    customised: startOpen !== null,
  };
}

export function lectureLabel(
  gate: LectureGate | null,
  settings: Pick<CourseUnlockSettings, 'requireCompletion'>,
): RuleLabel {
  if (gate?.gateOff) return { label: 'Bài sau luôn mở', customised: true };
  const requireCompletion = gate?.requireCompletion ?? settings.requireCompletion;
  return {
    label: requireCompletion ? 'Bài sau: hoàn thành bài' : 'Bài sau: đạt quiz',
    customised: gate !== null,
  };
}

export function isItemCustomised(item: ItemRule): boolean {
  const { videoPct, documentRule, minScore } = item.rule;
  return videoPct !== null || documentRule !== null || minScore !== null || !item.isRequired;
}

export function itemLabel(
  item: ItemRule,
  settings: Pick<CourseUnlockSettings, 'completionVideoPct' | 'documentRule' | 'quizMinScore'>,
): RuleLabel {
  const customised = isItemCustomised(item);
  if (!item.isRequired) return { label: 'Không bắt buộc', customised };
  switch (item.itemType) {
    case 'video':
      return { label: `Xem ${item.rule.videoPct ?? settings.completionVideoPct}%`, customised };
    case 'document':
      return {
        label:
          (item.rule.documentRule ?? settings.documentRule) === 'last_page'
            ? 'Đọc hết'
            : 'Mở tài liệu',
        customised,
      };
    case 'quiz': {
      const score = formatScore(item.rule.minScore ?? settings.quizMinScore);
      return { label: `Đạt ${score}${item.isGate ? ' · mở khoá' : ''}`, customised };
    }
  }
}

/** The first line of the summary bar. */
export function courseSummary(settings: CourseUnlockSettings): string {
  if (settings.progressionMode === 'free') return 'Tự do: học viên mở được mọi nội dung';
  return [
    'Tuần tự',
    settings.requireCompletion
      ? 'mở bài sau khi hoàn thành bài'
      : 'mở bài sau khi đạt quiz mở khoá',
    `video ${settings.completionVideoPct}%`,
    `quiz ${formatScore(settings.quizMinScore)}`,
  ].join(' · ');
}

/** The "Hiện tại" line of the lecture dialog. */
export function lectureSummary(args: {
  settings: CourseUnlockSettings;
  gate: LectureGate | null;
  items: readonly ItemRule[];
  last: boolean;
}): string {
  const { settings, gate, items, last } = args;
  if (last) return 'Bài cuối, không mở bài nào';
  if (settings.progressionMode === 'free') return 'Chế độ tự do';
  if (gate?.gateOff) return 'Không khoá bài sau';
  const conditions: string[] = [];
  if (gate?.requireCompletion ?? settings.requireCompletion) {
    conditions.push('hoàn thành bài');
  } else {
    const unlocking = items.find((item) => item.itemType === 'quiz' && item.isGate);
    if (unlocking) {
      const score = formatScore(unlocking.rule.minScore ?? settings.quizMinScore);
      conditions.push(`${unlocking.title} ≥ ${score}`);
    }
  }
  if ((gate?.onAttemptsExhausted ?? settings.onAttemptsExhausted) === 'open_next') {
    conditions.push('hết lượt vẫn mở');
  }
  const prefix = gate ? 'Tuỳ chỉnh' : 'Mặc định';
  return `${prefix}: ${conditions.length > 0 ? conditions.join(' · ') : 'không có điều kiện'}`;
}

/** Chapters, lectures and items that carry a rule of their own. */
export function customisationCount(config: CourseUnlockConfig): number {
  return (
    config.chapters.filter((chapter) => chapter.startOpen !== null).length +
    config.lectures.filter((lecture) => lecture.gate !== null).length +
    config.lectures.reduce((sum, lecture) => sum + lecture.items.filter(isItemCustomised).length, 0)
  );
}

/** Tooltip of a `LockChip`. */
export const lockChipHint = (customised: boolean): string =>
  customised
    ? 'Tuỳ chỉnh riêng · bấm để đổi hoặc đặt lại'
    : 'Theo quy tắc khoá học · bấm để tuỳ chỉnh';

/** The item dialog's video field: empty (inherit) or an integer from 1 to 100. */
export function videoPctProblem(value: string): string | null {
  const text = value.trim();
  if (text === '') return null;
  if (!/^\d+$/.test(text)) return 'Nhập số từ 1 đến 100';
  const pct = Number(text);
  return pct >= 1 && pct <= 100 ? null : 'Nhập số từ 1 đến 100';
}

/** The item dialog's score field: empty (inherit) or 0–10 with at most one decimal. */
export function minScoreProblem(value: string): string | null {
  const text = value.trim();
  if (text === '') return null;
  if (!/^\d+(\.\d)?$/.test(text)) return 'Nhập điểm từ 0 đến 10';
  return Number(text) <= 10 ? null : 'Nhập điểm từ 0 đến 10';
}
