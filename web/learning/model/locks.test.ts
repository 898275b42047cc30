import { describe, expect, it } from 'vitest';
import { lockText, requirementChip } from './locks';
import type { LockRequirement } from './types';

describe('lock texts', () => {
  it.each([
    [null, 'Bạn chưa được cấp quyền học bài giảng này.'],
    [
      { kind: 'previous_lecture', lectureId: 'l1', lectureTitle: 'Cổng logic' },
      'Hoàn thành “Cổng logic” trước',
    ],
    [
      {
        kind: 'item',
        lectureId: 'l1',
        itemId: 'i1',
        itemTitle: 'Bài kiểm tra 1',
        requirement: { kind: 'pass', met: false, minScore: 5, score: 4 },
      },
      'Đạt 5.0 điểm “Bài kiểm tra 1” (hiện 4.0)',
    ],
    [
      {
        kind: 'item',
        lectureId: 'l1',
        itemId: 'i1',
        itemTitle: 'Bài kiểm tra 1',
        requirement: { kind: 'pass', met: false, minScore: 5, score: null },
      },
      'Đạt 5.0 điểm “Bài kiểm tra 1”',
    ],
    [
      {
        kind: 'item',
        lectureId: 'l1',
        itemId: 'i1',
        itemTitle: 'Video mở đầu',
        requirement: { kind: 'watch', met: false, target: 80, current: 35 },
      },
      'Xem “Video mở đầu” đến 80% (đang 35%)',
    ],
    [
      {
        kind: 'item',
        lectureId: 'l1',
        itemId: 'i1',
        itemTitle: 'Slide',
        requirement: { kind: 'last_page', met: false },
      },
      'Đọc “Slide” đến trang cuối',
    ],
    [
      {
        kind: 'item',
        lectureId: 'l1',
        itemId: 'i1',
        itemTitle: 'Quiz',
        requirement: { kind: 'attempts', met: false, used: 3, allowed: 3 },
      },
      '“Quiz” đã hết lượt, chờ giảng viên duyệt',
    ],
  ] as const)('%j', (reason, text) => {
    expect(lockText(reason)).toBe(text);
  });
});

describe('requirement chips', () => {
  it.each<[LockRequirement, string, string]>([
    [{ kind: 'watch', met: true, target: 80, current: 90 }, 'Đã xem 80%', 'met'],
    [{ kind: 'watch', met: false, target: 80, current: 35 }, 'Xem 80% · đang 35%', 'todo'],
    [{ kind: 'open', met: false }, 'Mở tài liệu', 'todo'],
    [{ kind: 'open', met: true }, 'Đã mở tài liệu', 'met'],
    [{ kind: 'last_page', met: true }, 'Đã đọc hết', 'met'],
    [{ kind: 'pass', met: false, minScore: 5, score: 4 }, 'Chưa đạt 5.0 · 4.0', 'fail'],
    [{ kind: 'pass', met: false, minScore: 5, score: null }, 'Đạt 5.0 điểm', 'todo'],
    [{ kind: 'pass', met: true, minScore: 5, score: null }, 'Đạt 5.0 · 0.0', 'met'],
    [{ kind: 'pass', met: true, minScore: 5, score: 7.25 }, 'Đạt 5.0 · 7.3', 'met'],
    [{ kind: 'attempts', met: false, used: 3, allowed: 3 }, 'Hết lượt 3/3', 'fail'],
    [{ kind: 'attempts', met: true, used: 1, allowed: 3 }, 'Lượt 1/3', 'met'],
    [{ kind: 'teacher', met: false }, 'Giảng viên đánh dấu xong', 'todo'],
  ])('%j', (requirement, text, tone) => {
    expect(requirementChip(requirement)).toEqual({ text, tone });
  });
});
