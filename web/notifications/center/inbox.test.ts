import { describe, expect, it } from 'vitest';
import type { Notification } from '../../core/contract/notifications';
import { deleteAllCount, filterInbox, pageOf } from './inbox';

const note = (id: number, isRead: boolean, title: string, body?: string): Notification => ({
  id: String(id),
  title,
  body,
  category: 'system',
  isRead,
  createdAt: '2026-12-01T08:00:00Z',
});

const items = [
  note(1, false, 'Lịch thi Vi mạch số', 'Phòng B1'),
  note(2, true, 'Điểm bài kiểm tra'),
  note(3, false, 'Khuyến mãi', 'Giảm giá khoá VLSI'),
  note(4, true, 'Hệ thống bảo trì', 'vlsi lab tạm dừng'),
];

describe('inbox filter', () => {
  it.each([
    ['all', '', ['1', '2', '3', '4']],
    ['unread', '', ['1', '3']],
    ['read', '', ['2', '4']],
    ['all', '  VLSI ', ['3', '4']],
    ['unread', 'vlsi', ['3']],
    ['all', 'phòng', ['1']],
    ['read', 'không có', []],
  ] as const)('filter %s with search %j', (filter, search, ids) => {
    expect(filterInbox(items, filter, search).map((n) => n.id)).toEqual(ids);
  });
});

describe('inbox paging', () => {
  const many = Array.from({ length: 45 }, (_, i) => i);
  it.each([
    [1, 1, 3, 20, 0],
    [3, 3, 3, 5, 40],
    [9, 3, 3, 5, 40],
    [0, 1, 3, 20, 0],
  ])('page %i shows page %i of %i with %i rows from %i', (asked, page, pages, count, first) => {
    const result = pageOf(many, asked);
    expect([result.page, result.pages, result.rows.length, result.rows[0]]).toEqual([
      page,
      pages,
      count,
      first,
    ]);
  });

  it('has one empty page when nothing is left', () => {
    expect(pageOf([], 4)).toEqual({ page: 1, pages: 1, rows: [] });
  });
});

describe('delete-all count', () => {
  it.each([
    [57, 20, 57],
    [0, 3, 0],
    [undefined, 20, 20],
  ])('total %s with %i loaded states %i', (total, loaded, expected) => {
    expect(deleteAllCount(total, loaded)).toBe(expected);
  });
});
