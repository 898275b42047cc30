import { describe, expect, it } from 'vitest';
import { fileKind, fileRefusal, formatBytes, refusalMessage, type FileKind } from './fileRule';
import {
  canSaveName,
  deleteConfirmed,
  readLibraryView,
  renameSelection,
  VIEW_STORAGE_KEY,
} from './libraryState';

const file = (name: string, type: string, size = 1000) => ({ name, type, size });

describe('file rule', () => {
  it.each([
    // name, MIME type, size, expected kind, refusal
    ['bai-giang.mp4', 'video/mp4', 1000, undefined, null],
    ['lecture.MOV', '', 1000, undefined, null],
    ['tai-lieu.pdf', 'application/octet-stream', 1000, 'pdf', null],
    ['anh.JPEG', '', 1000, 'image', null],
    ['ghi-chu.txt', 'text/plain', 1000, undefined, 'định dạng không được hỗ trợ'],
    ['khong-duoi', '', 1000, undefined, 'định dạng không được hỗ trợ'],
    ['archive.mp4.zip', '', 1000, undefined, 'định dạng không được hỗ trợ'],
    ['slide.pdf', 'application/pdf', 1000, 'image', 'phải là Hình ảnh'],
    ['anh.png', 'image/png', 1000, 'video', 'phải là Video'],
    ['video.webm', 'video/webm', 1000, 'pdf', 'phải là PDF'],
    ['lon.mp4', 'video/mp4', 524_288_000, 'video', null],
    ['lon.mp4', 'video/mp4', 524_288_001, 'video', 'vượt quá giới hạn 500 MB'],
    // The kind is tested before the size: a too-large file of the wrong kind reads "phải là".
    ['lon.pdf', 'application/pdf', 524_288_001, 'video', 'phải là Video'],
    ['rong.png', 'image/png', 0, undefined, 'trống.'],
  ] as const)('%s (%s, %d bytes, expecting %s) → %s', (name, type, size, expected, reason) => {
    expect(fileRefusal(file(name, type, size), expected as FileKind | undefined)).toBe(reason);
  });

  it('reads the reasons after "Tệp "', () => {
    expect(refusalMessage('trống.')).toBe('Tệp trống.');
    expect(refusalMessage('vượt quá giới hạn 500 MB')).toBe('Tệp vượt quá giới hạn 500 MB');
  });

  it('takes the MIME type before the extension', () => {
    expect(fileKind(file('tai-lieu.mp4', 'application/pdf'))).toBe('pdf');
  });

  it.each([
    [0, '0 B'],
    [1023, '1023 B'],
    [1024, '1 KB'],
    [1536, '1.5 KB'],
    [10 * 1024, '10 KB'],
    [524_288_000, '500 MB'],
    [30 * 1024 * 1024, '30 MB'],
    [1.25 * 1024 ** 3, '1.3 GB'],
    [2 * 1024 ** 5, '2048 TB'],
  ])('%d bytes read %s', (bytes, text) => {
    expect(formatBytes(bytes)).toBe(text);
  });
});

describe('library screen rules', () => {
  it.each([
    ['gallery', 'gallery'],
    ['list', 'list'],
    ['grid', 'list'],
    [null, 'list'],
  ])('stored view %s shows the %s', (stored, view) => {
    expect(readLibraryView({ getItem: (key) => (key === VIEW_STORAGE_KEY ? stored : null) })).toBe(
      view,
    );
  });

  it('shows the list when the storage cannot be read', () => {
    const broken = {
      getItem: () => {
        throw new Error('denied');
      },
    };
    expect(readLibraryView(broken)).toBe('list');
  });

  it.each([
    ['XOÁ', true],
    ['  xoá ', true],
    ['Xoá', true],
    ['XÓA', false], // the accent on the o is another spelling
    ['xóa', false],
    ['XOA', false],
    ['', false],
  ])('typing "%s" confirms deletion: %s', (typed, confirmed) => {
    expect(deleteConfirmed(typed)).toBe(confirmed);
  });

  it.each([
    ['bai-giang.mp4', [0, 9]],
    ['ban.thiet.ke.pdf', [0, 12]],
    ['khong-duoi', [0, 10]],
    ['.an', [0, 3]],
  ] as const)('renaming %s selects %j', (name, range) => {
    expect(renameSelection(name)).toEqual(range);
  });

  it.each([
    ['Tên mới', 'Tên cũ', true],
    ['  Tên cũ  ', 'Tên cũ', false],
    ['   ', 'Tên cũ', false],
  ])('"%s" over "%s" may be saved: %s', (draft, current, allowed) => {
    expect(canSaveName(draft, current)).toBe(allowed);
  });
});
