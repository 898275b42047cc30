import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { DetailsAutosave, mergeSaved, type DetailsValues } from './detailsAutosave';

const v = (name: string, description = '', type = 'quiz'): DetailsValues => ({
  name,
  type,
  description,
});

describe('merging a save answer into the form', () => {
  it.each([
    {
      case: 'nothing typed meanwhile: the service values win (trimmed name)',
      sent: v(' Đề A '),
      current: v(' Đề A '),
      returned: v('Đề A'),
      expected: v('Đề A'),
    },
    {
      case: 'the name typed on during the save survives',
      sent: v('Đề'),
      current: v('Đề thi'),
      returned: v('Đề'),
      expected: v('Đề thi'),
    },
    {
      case: 'an untouched description takes the stored value while the typed name survives',
      sent: v('Đề', ' ghi chú '),
      current: v('Đề mới', ' ghi chú '),
      returned: v('Đề', 'ghi chú'),
      expected: v('Đề mới', 'ghi chú'),
    },
    {
      case: 'a type chosen during the save survives',
      sent: v('Đề', '', 'quiz'),
      current: v('Đề', '', 'final'),
      returned: v('Đề', '', 'quiz'),
      expected: v('Đề', '', 'final'),
    },
  ])('$case', ({ sent, current, returned, expected }) => {
    expect(mergeSaved(sent, current, returned)).toEqual(expected);
  });
});

describe('details autosave', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  function setup(initial = v('Đề thi mới')) {
    const calls: {
      values: DetailsValues;
      resolve: (r: DetailsValues) => void;
      reject: (e: unknown) => void;
    }[] = [];
    const save = vi.fn(
      (values: DetailsValues) =>
        new Promise<DetailsValues>((resolve, reject) => calls.push({ values, resolve, reject })),
    );
    const failures: unknown[] = [];
    const saver = new DetailsAutosave(initial, {
      save,
      validate: (values) => (values.name.trim() === '' ? { name: 'Vui lòng nhập tên đề thi' } : {}),
      onChange: () => {},
      onFailure: (e) => failures.push(e),
    });
    return { saver, calls, save, failures };
  }

  it('sends once 800 ms after the last keystroke, and text typed during the save survives it', async () => {
    const { saver, calls } = setup();
    saver.edit({ name: 'Kiểm' });
    await vi.advanceTimersByTimeAsync(500);
    saver.edit({ name: 'Kiểm tra ' });
    await vi.advanceTimersByTimeAsync(799);
    expect(calls).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(calls.map((c) => c.values.name)).toEqual(['Kiểm tra ']);
    expect(saver.getState().status).toBe('saving');

    // The author keeps typing while the PATCH is on its way.
    saver.edit({ name: 'Kiểm tra đầu vào' });
    calls[0]!.resolve(v('Kiểm tra'));
    await vi.advanceTimersByTimeAsync(0);
    expect(saver.getState()).toMatchObject({
      values: v('Kiểm tra đầu vào'),
      stored: v('Kiểm tra'),
      status: 'saved',
      dirty: true,
    });
    // … and that text goes out in its own turn.
    await vi.advanceTimersByTimeAsync(800);
    expect(calls.map((c) => c.values.name)).toEqual(['Kiểm tra ', 'Kiểm tra đầu vào']);
    calls[1]!.resolve(v('Kiểm tra đầu vào'));
    await vi.advanceTimersByTimeAsync(0);
    expect(saver.getState().dirty).toBe(false);
  });

  it('never overlaps saves: a save asked for during one runs after it with the newest values', async () => {
    const { saver, calls } = setup();
    saver.edit({ type: 'final' }, true);
    saver.edit({ type: 'midterm' }, true);
    expect(calls).toHaveLength(1);
    calls[0]!.resolve(v('Đề thi mới', '', 'final'));
    await vi.advanceTimersByTimeAsync(0);
    expect(calls.map((c) => c.values.type)).toEqual(['final', 'midterm']);
    expect(saver.getState().values.type).toBe('midterm');
  });

  it('sends nothing while a field is invalid, and reports a refused save while keeping the text', async () => {
    const { saver, calls, failures } = setup();
    saver.edit({ name: '   ' });
    await vi.advanceTimersByTimeAsync(800);
    expect(calls).toHaveLength(0);
    expect(saver.getState().errors).toEqual({ name: 'Vui lòng nhập tên đề thi' });

    saver.edit({ name: 'Đề B' });
    await vi.advanceTimersByTimeAsync(800);
    calls[0]!.reject(new Error('refused'));
    await vi.advanceTimersByTimeAsync(0);
    expect(failures).toHaveLength(1);
    expect(saver.getState()).toMatchObject({ status: 'failed', dirty: true, values: v('Đề B') });
  });

  it('takes fresh service data only while the form holds no changes of its own', async () => {
    const { saver } = setup();
    saver.receive(v('Đổi ở nơi khác'));
    expect(saver.getState().values.name).toBe('Đổi ở nơi khác');
    saver.edit({ name: 'Đang gõ' });
    saver.receive(v('Lại đổi ở nơi khác'));
    expect(saver.getState().values.name).toBe('Đang gõ');
  });

  it('drops a waiting save when the page is left', async () => {
    const { saver, calls } = setup();
    saver.edit({ name: 'Đề C' });
    saver.dispose();
    await vi.advanceTimersByTimeAsync(2000);
    expect(calls).toHaveLength(0);
  });
});
