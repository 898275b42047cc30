import { renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { AvailableUpdate } from '../shell';

const toast = vi.hoisted(() => ({
  info: vi.fn(),
  loading: vi.fn(() => 'install-toast'),
  success: vi.fn(),
  error: vi.fn(),
}));
vi.mock('../ui/Toaster', () => ({ toast }));

const HOUR = 3_600_000;
const MINUTE = 60_000;

const update: AvailableUpdate = {
  rid: 7,
  currentVersion: '1.0.0',
  version: '1.1.0',
  date: null,
  body: null,
  rawJson: {},
};

interface Shell {
  calls: string[];
  check: () => Promise<AvailableUpdate | null>;
  install: () => Promise<void>;
}

/** A stand-in for the shell's updater and process commands. */
function installShell(shell: Partial<Shell> = {}): Shell {
  const state: Shell = {
    calls: [],
    check: async () => null,
    install: async () => undefined,
    ...shell,
  };
  window.__LUMORA_BRIDGE__ = {
    async invoke(command) {
      state.calls.push(command);
      if (command === 'plugin:updater|check') return state.check();
      if (command === 'plugin:updater|download_and_install') return state.install();
      if (command === 'plugin:process|restart') return null;
      throw new Error(`unexpected ${command}`);
    },
  };
  return state;
}

// Every test is a fresh run of the client: the module remembers updates per run.
async function freshRun() {
  vi.resetModules();
  return import('./index');
}

const checks = (shell: Shell) => shell.calls.filter((c) => c === 'plugin:updater|check').length;

beforeEach(() => {
  vi.clearAllMocks();
  vi.useFakeTimers();
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
});
afterEach(() => {
  vi.useRealTimers();
});

describe('update schedule', () => {
  // The clock moves without the hourly timer firing, as after the machine slept.
  it.each([
    [59, 1],
    [60, 2],
    [61, 2],
  ])('a focus %i minutes after the last check makes %i check(s) in all', async (minutes, total) => {
    const shell = installShell();
    const { useUpdateCheck } = await freshRun();
    renderHook(() => useUpdateCheck());
    await vi.advanceTimersByTimeAsync(0);
    expect(checks(shell)).toBe(1);

    vi.setSystemTime(Date.now() + minutes * MINUTE);
    window.dispatchEvent(new Event('focus'));
    await vi.advanceTimersByTimeAsync(0);
    expect(checks(shell)).toBe(total);
  });

  it('checks every hour and counts the hour from the latest check', async () => {
    const shell = installShell();
    const { useUpdateCheck } = await freshRun();
    const { unmount } = renderHook(() => useUpdateCheck());
    await vi.advanceTimersByTimeAsync(HOUR);
    expect(checks(shell)).toBe(2);

    // Half an hour after the hourly check, a focus is too early.
    await vi.advanceTimersByTimeAsync(30 * MINUTE);
    window.dispatchEvent(new Event('focus'));
    await vi.advanceTimersByTimeAsync(0);
    expect(checks(shell)).toBe(2);

    unmount();
    await vi.advanceTimersByTimeAsync(3 * HOUR);
    window.dispatchEvent(new Event('focus'));
    expect(checks(shell)).toBe(2);
  });

  it('announces an update found at start once; later checks neither ask the shell nor toast', async () => {
    const shell = installShell({ check: async () => update });
    const { useUpdateCheck } = await freshRun();
    renderHook(() => useUpdateCheck());
    await vi.advanceTimersByTimeAsync(0);
    expect(toast.info).toHaveBeenCalledTimes(1);
    expect(toast.info).toHaveBeenCalledWith(
      'Đã có bản cập nhật 1.1.0',
      expect.objectContaining({ action: expect.objectContaining({ label: 'Cài đặt' }) }),
    );

    await vi.advanceTimersByTimeAsync(3 * HOUR);
    window.dispatchEvent(new Event('focus'));
    await vi.advanceTimersByTimeAsync(HOUR);
    expect(checks(shell)).toBe(1);
    expect(toast.info).toHaveBeenCalledTimes(1);
  });

  it('keeps checking after a failed check', async () => {
    let fail = true;
    const shell = installShell({
      check: async () => {
        if (fail) throw new Error('Could not fetch a valid release JSON from the remote');
        return update;
      },
    });
    const { useUpdateCheck, useAvailableUpdate } = await freshRun();
    renderHook(() => useUpdateCheck());
    const available = renderHook(() => useAvailableUpdate());
    await vi.advanceTimersByTimeAsync(0);
    expect(console.error).toHaveBeenCalledWith('update check failed', expect.any(Error));
    expect(available.result.current).toBeNull();

    fail = false;
    await vi.advanceTimersByTimeAsync(HOUR);
    expect(checks(shell)).toBe(2);
    expect(available.result.current?.version).toBe('1.1.0');
  });

  it('does nothing outside the shell', async () => {
    const { useUpdateCheck, checkForUpdate } = await freshRun();
    renderHook(() => useUpdateCheck());
    await checkForUpdate();
    await vi.advanceTimersByTimeAsync(2 * HOUR);
    expect(toast.info).not.toHaveBeenCalled();
  });
});

describe('update install', () => {
  it('replaces the loading toast with success and restarts', async () => {
    const shell = installShell();
    const { installUpdate } = await freshRun();
    await installUpdate(update);
    expect(toast.loading).toHaveBeenCalledWith('Đang tải bản cập nhật...');
    expect(toast.success).toHaveBeenCalledWith('Cập nhật xong. Khởi động lại ứng dụng...', {
      id: 'install-toast',
    });
    expect(shell.calls).toEqual(['plugin:updater|download_and_install', 'plugin:process|restart']);
  });

  it('reports a failed download on the same toast and stays put', async () => {
    const shell = installShell({ install: () => Promise.reject(new Error('signature mismatch')) });
    const { installUpdate } = await freshRun();
    await expect(installUpdate(update)).rejects.toThrow('update install failed');
    expect(toast.error).toHaveBeenCalledWith('Không tải được bản cập nhật. Thử lại sau.', {
      id: 'install-toast',
    });
    expect(shell.calls).not.toContain('plugin:process|restart');
  });

  it('gives up after five minutes even when the download completes later', async () => {
    let finish: () => void = () => undefined;
    const shell = installShell({ install: () => new Promise<void>((r) => (finish = r)) });
    const { installUpdate } = await freshRun();
    const outcome = installUpdate(update).then(
      () => 'installed',
      (error: Error) => error.message,
    );

    await vi.advanceTimersByTimeAsync(5 * MINUTE - 1);
    expect(toast.error).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(await outcome).toBe('update install failed');
    expect(toast.error).toHaveBeenCalledWith('Không tải được bản cập nhật. Thử lại sau.', {
      id: 'install-toast',
    });

    finish();
    await vi.advanceTimersByTimeAsync(0);
    expect(toast.success).not.toHaveBeenCalled();
    expect(shell.calls).not.toContain('plugin:process|restart');
  });

  const downloads = (shell: Shell) =>
    shell.calls.filter((c) => c === 'plugin:updater|download_and_install').length;

  it.each([
    ['still running', false],
    ['finished meanwhile', true],
  ])(
    'a try after a time-out waits for the download already %s instead of starting another',
    async (_name, finishedBefore) => {
      let finish: () => void = () => undefined;
      const shell = installShell({ install: () => new Promise<void>((r) => (finish = r)) });
      const { installUpdate } = await freshRun();
      const first = installUpdate(update).catch((error: Error) => error.message);
      await vi.advanceTimersByTimeAsync(5 * MINUTE);
      expect(await first).toBe('update install failed');
      if (finishedBefore) finish();

      const second = installUpdate(update);
      await vi.advanceTimersByTimeAsync(MINUTE);
      finish();
      await second;
      expect(downloads(shell)).toBe(1);
      expect(toast.success).toHaveBeenCalledWith('Cập nhật xong. Khởi động lại ứng dụng...', {
        id: 'install-toast',
      });
      expect(shell.calls.at(-1)).toBe('plugin:process|restart');
    },
  );

  it('a try after a failed download downloads again', async () => {
    let fail = true;
    const shell = installShell({
      install: () => (fail ? Promise.reject(new Error('network down')) : Promise.resolve()),
    });
    const { installUpdate } = await freshRun();
    await expect(installUpdate(update)).rejects.toThrow('update install failed');
    fail = false;
    await installUpdate(update);
    expect(downloads(shell)).toBe(2);
    expect(shell.calls.at(-1)).toBe('plugin:process|restart');
  });
});
