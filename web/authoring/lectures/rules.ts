// Names, detail lines and the two timing/state rules of the lecture screens, kept free of React
// so they are tested alone.
import type { Lecture, LectureItem, LectureItemType } from '../../core/contract/courses';
import type { MediaAsset } from '../../core/contract/media';
import { STEP_LABELS } from '../media/vocabulary';
import { durationText } from '../courses/rules';

export const ITEM_KIND_LABELS: Readonly<Record<LectureItemType, string>> = {
  video: 'Video',
  document: 'PDF',
  quiz: 'Bài kiểm tra',
};

type NamedItem = Pick<
  LectureItem,
  'itemType' | 'title' | 'mediaTitle' | 'mediaFileName' | 'quizTitle'
>;

const filled = (value: string | null | undefined): value is string =>
  typeof value === 'string' && value.trim() !== '';

/** The name an item has when no lecture-specific title is set. */
export function defaultItemName(item: NamedItem): string {
  if (item.itemType === 'quiz') return filled(item.quizTitle) ? item.quizTitle : 'Bài kiểm tra';
  return [item.mediaTitle, item.mediaFileName].find(filled) ?? ITEM_KIND_LABELS[item.itemType];
}

export function itemDisplayName(item: NamedItem): string {
  return filled(item.title) ? item.title : defaultItemName(item);
}

/** Duration, page count or question count, when the item knows it; null otherwise. */
export function itemDetail(
  item: Pick<LectureItem, 'itemType' | 'mediaDurationSec' | 'mediaPages' | 'quizQuestionCount'>,
): string | null {
  switch (item.itemType) {
    case 'video':
      return item.mediaDurationSec != null ? durationText(item.mediaDurationSec) : null;
    case 'document':
      return item.mediaPages != null ? `${item.mediaPages} trang` : null;
    case 'quiz':
      return item.quizQuestionCount != null ? `${item.quizQuestionCount} câu` : null;
  }
}

export const RENAME_MAX = 500;

/** The rename dialog's answer: a trimmed name, null for the default, or the length problem. */
export function renameValue(typed: string): { title: string | null } | { problem: string } {
  const title = typed.trim();
  if (title.length > RENAME_MAX) return { problem: `Tên tối đa ${RENAME_MAX} ký tự` };
  return { title: title === '' ? null : title };
}

export interface QueueInfo {
  queuePosition?: number | null;
  estimatedSeconds?: number | null;
}

/** Where a video being processed stands, e.g. "Đang chuyển mã… (xếp hàng vị trí #2)". */
export function processingLine(
  entry: Pick<MediaAsset, 'provider' | 'status' | 'processingSteps'> | null,
  queue: QueueInfo,
): string {
  let step: string | null = null;
  if (entry && entry.provider === 'local') {
    const last = entry.processingSteps.at(-1);
    step = last ? STEP_LABELS[last.step] : null;
  } else if (entry) {
    step = entry.status === 'uploading' ? 'Chờ Bunny nhận tệp' : 'Bunny đang mã hoá';
  }
  const head = step ? `Đang ${step.toLowerCase()}… ` : 'Đang phân tích video… ';
  const estimate = queue.estimatedSeconds;
  const seconds =
    estimate != null && Number.isFinite(estimate) ? Math.max(1, Math.round(estimate)) : null;
  const position = queue.queuePosition ?? 0;
  let tail = '';
  if (position > 0) {
    tail = `(xếp hàng vị trí #${position}` + (seconds != null ? `, ước tính ~${seconds}s)` : ')');
  } else if (seconds != null) {
    tail = `(ước tính ~${seconds}s)`;
  }
  return (head + tail).trimEnd();
}

/**
 * The lecture page's item order, saved a while after the last drop so that several moves make
 * one call. Fresh data from the service discards a waiting order (it no longer describes what
 * the user sees); leaving the page sends it at once rather than losing the user's arrangement.
 */
export class DelayedOrderSave {
  private timer: ReturnType<typeof setTimeout> | null = null;
  private waiting: number[] | null = null;

  constructor(
    private readonly send: (orderedIds: number[]) => void,
    private readonly delayMs = 5000,
  ) {}

  get pending(): boolean {
    return this.waiting !== null;
  }

  /** A drop: remember the order and start the wait again. */
  drop(orderedIds: number[]): void {
    this.waiting = orderedIds;
    this.clearTimer();
    this.timer = setTimeout(() => this.flush(), this.delayMs);
  }

  /** Fresh data or an explicit refresh: the waiting order is dropped unsent. */
  discard(): void {
    this.clearTimer();
    this.waiting = null;
  }

  /** The timer fired, or the screen is being left: send what waits, if anything. */
  flush(): void {
    this.clearTimer();
    const ids = this.waiting;
    this.waiting = null;
    if (ids) this.send(ids);
  }

  private clearTimer(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
  }
}

/** The lecture page's editable copy: the info card's fields and the tags card's choice. */
export interface LectureCard {
  title: string;
  description: string;
  tagIds: string[];
  infoDirty: boolean;
  tagsDirty: boolean;
}

export function cardFromLecture(lecture: Lecture): LectureCard {
  return {
    title: lecture.title,
    description: lecture.description ?? '',
    tagIds: [...lecture.tagIds],
    infoDirty: false,
    tagsDirty: false,
  };
}

/**
 * The card after the lecture was read again. Each half takes the fresh values only while it
 * holds no unsaved edits, so a refetch caused by an item change never wipes what the user is
 * typing; an explicit refresh resets both.
 */
export function refreshCard(
  card: LectureCard | null,
  lecture: Lecture,
  explicit = false,
): LectureCard {
  const fresh = cardFromLecture(lecture);
  if (!card || explicit) return fresh;
  return {
    ...(card.infoDirty
      ? { title: card.title, description: card.description, infoDirty: true }
      : { title: fresh.title, description: fresh.description, infoDirty: false }),
    ...(card.tagsDirty
      ? { tagIds: card.tagIds, tagsDirty: true }
      : { tagIds: fresh.tagIds, tagsDirty: false }),
  };
}

/** The update call's body: the text as typed, an empty description as null, price unchanged. */
export function lectureUpdateBody(card: LectureCard, lecture: Lecture) {
  return {
    title: card.title,
    description: card.description === '' ? null : card.description,
    priceVnd: lecture.priceVnd,
  };
}
