import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Lecture, LectureItem } from '../../core/contract/courses';
import {
  DelayedOrderSave,
  cardFromLecture,
  defaultItemName,
  itemDetail,
  itemDisplayName,
  lectureUpdateBody,
  processingLine,
  refreshCard,
  renameValue,
} from './rules';

const item = (over: Partial<LectureItem>): LectureItem => ({
  id: 1,
  lectureId: 'l1',
  itemType: 'video',
  title: null,
  mediaId: null,
  mediaTitle: null,
  mediaFileName: null,
  mediaStatus: null,
  mediaDurationSec: null,
  mediaPages: null,
  quizId: null,
  quizTitle: null,
  quizQuestionCount: null,
  ...over,
});

describe('item names', () => {
  it.each([
    ['own title wins', { title: 'Mở đầu', mediaTitle: 'Intro' }, 'Mở đầu', 'Intro'],
    ['blank title falls back', { title: '  ', mediaTitle: 'Intro' }, 'Intro', 'Intro'],
    [
      'file name after a blank media title',
      { mediaTitle: '', mediaFileName: 'a.mp4' },
      'a.mp4',
      'a.mp4',
    ],
    ['video with nothing', {}, 'Video', 'Video'],
    ['document with nothing', { itemType: 'document' as const }, 'PDF', 'PDF'],
    [
      'quiz title',
      { itemType: 'quiz' as const, quizTitle: 'Giữa kỳ', mediaTitle: 'x' },
      'Giữa kỳ',
      'Giữa kỳ',
    ],
    [
      'quiz without title',
      { itemType: 'quiz' as const, mediaFileName: 'x.pdf' },
      'Bài kiểm tra',
      'Bài kiểm tra',
    ],
  ])('%s', (_case, over, shown, fallback) => {
    expect(itemDisplayName(item(over))).toBe(shown);
    expect(defaultItemName(item(over))).toBe(fallback);
  });
});

describe('item detail', () => {
  it.each([
    [{ mediaDurationSec: 3605 }, '1h 5s'],
    [{ mediaDurationSec: 0 }, '0s'],
    [{ mediaDurationSec: null, mediaPages: 4 }, null],
    [{ itemType: 'document' as const, mediaPages: 12 }, '12 trang'],
    [{ itemType: 'document' as const, mediaDurationSec: 30 }, null],
    [{ itemType: 'quiz' as const, quizQuestionCount: 0 }, '0 câu'],
    [{ itemType: 'quiz' as const }, null],
  ])('%o → %s', (over, expected) => {
    expect(itemDetail(item(over))).toBe(expected);
  });
});

describe('rename value', () => {
  it.each([
    ['  Bài mở đầu ', { title: 'Bài mở đầu' }],
    ['   ', { title: null }],
    ['', { title: null }],
    ['x'.repeat(500), { title: 'x'.repeat(500) }],
    [` ${'x'.repeat(500)} `, { title: 'x'.repeat(500) }],
    ['x'.repeat(501), { problem: 'Tên tối đa 500 ký tự' }],
  ])('%j', (typed, expected) => {
    expect(renameValue(typed)).toEqual(expected);
  });
});

describe('processing line', () => {
  const local = (steps: string[], status: 'processing' | 'uploading' = 'processing') => ({
    provider: 'local',
    status,
    processingSteps: steps.map((step) => ({ step: step as 'probe' })),
  });
  it.each([
    ['no entry yet', null, {}, 'Đang phân tích video…'],
    ['local, no step', local([]), {}, 'Đang phân tích video…'],
    ['local, last step counts', local(['probe', 'transcode']), {}, 'Đang chuyển mã…'],
    ['local package', local(['package']), { queuePosition: 0 }, 'Đang đóng gói…'],
    [
      'outside, waiting',
      { ...local([], 'uploading'), provider: 'bunny' },
      {},
      'Đang chờ bunny nhận tệp…',
    ],
    [
      'outside, encoding',
      { ...local(['probe']), provider: 'bunny' },
      {},
      'Đang bunny đang mã hoá…',
    ],
    [
      'queue only',
      local(['thumbnail']),
      { queuePosition: 3 },
      'Đang ảnh bìa… (xếp hàng vị trí #3)',
    ],
    [
      'queue and estimate',
      local(['probe']),
      { queuePosition: 2, estimatedSeconds: 41.6 },
      'Đang phân tích… (xếp hàng vị trí #2, ước tính ~42s)',
    ],
    [
      'estimate at least 1s',
      local([]),
      { queuePosition: 1, estimatedSeconds: 0.2 },
      'Đang phân tích video… (xếp hàng vị trí #1, ước tính ~1s)',
    ],
    [
      'estimate alone keeps both brackets',
      local([]),
      { estimatedSeconds: 9 },
      'Đang phân tích video… (ước tính ~9s)',
    ],
    [
      'estimate with queue 0',
      local([]),
      { queuePosition: 0, estimatedSeconds: 9.4 },
      'Đang phân tích video… (ước tính ~9s)',
    ],
  ])('%s', (_case, entry, queue, expected) => {
    expect(processingLine(entry, queue)).toBe(expected);
  });
});

describe('delayed order save', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('sends one call with the final order, 5 s after the last drop', () => {
    const send = vi.fn();
    const save = new DelayedOrderSave(send);
    save.drop([2, 1, 3]);
    vi.advanceTimersByTime(4000);
    save.drop([2, 3, 1]);
    vi.advanceTimersByTime(4000);
    save.drop([3, 2, 1]);
    vi.advanceTimersByTime(4999);
    expect(send).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(send).toHaveBeenCalledExactlyOnceWith([3, 2, 1]);
    expect(save.pending).toBe(false);
    vi.advanceTimersByTime(10_000);
    expect(send).toHaveBeenCalledTimes(1);
  });

  it('drops a waiting order when fresh data arrives', () => {
    const send = vi.fn();
    const save = new DelayedOrderSave(send);
    save.drop([2, 1]);
    save.discard();
    vi.advanceTimersByTime(10_000);
    save.flush();
    expect(send).not.toHaveBeenCalled();
  });

  it('sends a waiting order at once when the screen is left, and only once', () => {
    const send = vi.fn();
    const save = new DelayedOrderSave(send);
    save.flush();
    expect(send).not.toHaveBeenCalled();
    save.drop([2, 1]);
    vi.advanceTimersByTime(1000);
    save.flush();
    expect(send).toHaveBeenCalledExactlyOnceWith([2, 1]);
    vi.advanceTimersByTime(10_000);
    expect(send).toHaveBeenCalledTimes(1);
  });
});

describe('lecture card', () => {
  const lecture = (over: Partial<Lecture> = {}): Lecture => ({
    id: 'l1',
    chapterId: 'c1',
    title: 'Bài 1',
    description: null,
    priceVnd: 5000,
    tagIds: ['t1'],
    ...over,
  });
  const fresh = lecture({ title: 'Bài 1 (mới)', description: 'Mô tả', tagIds: ['t2'] });

  it.each([
    ['clean card follows fresh data', {}, false, { title: 'Bài 1 (mới)', tagIds: ['t2'] }],
    [
      'unsaved info survives a refetch, tags still follow',
      { title: 'Đang gõ', infoDirty: true },
      false,
      { title: 'Đang gõ', infoDirty: true, tagIds: ['t2'], tagsDirty: false },
    ],
    [
      'unsaved tags survive a refetch, info still follows',
      { tagIds: ['t9'], tagsDirty: true },
      false,
      { title: 'Bài 1 (mới)', description: 'Mô tả', tagIds: ['t9'], tagsDirty: true },
    ],
    [
      'explicit refresh resets everything',
      { title: 'Đang gõ', infoDirty: true, tagIds: ['t9'], tagsDirty: true },
      true,
      { title: 'Bài 1 (mới)', infoDirty: false, tagIds: ['t2'], tagsDirty: false },
    ],
  ])('%s', (_case, edits, explicit, expected) => {
    const card = { ...cardFromLecture(lecture()), ...edits };
    expect(refreshCard(card, fresh, explicit)).toMatchObject(expected);
  });

  it('sends the typed text, an empty description as null and the price unchanged', () => {
    const card = { ...cardFromLecture(lecture()), title: ' Tên ', description: '' };
    expect(lectureUpdateBody(card, lecture())).toEqual({
      title: ' Tên ',
      description: null,
      priceVnd: 5000,
    });
  });
});
