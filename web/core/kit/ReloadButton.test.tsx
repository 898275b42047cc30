import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, fireEvent, render, screen } from '@testing-library/react';
import { ReloadButton } from './ReloadButton';

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
});

const button = () => screen.getByRole('button', { name: 'Tải lại' });

describe('ReloadButton', () => {
  it('runs the action once for two clicks within 600 ms, and again after that', async () => {
    const onReload = vi.fn();
    render(<ReloadButton onReload={onReload} />);

    fireEvent.click(button());
    fireEvent.click(button());
    expect(onReload).toHaveBeenCalledTimes(1);
    expect(button()).toBeDisabled();

    await act(() => vi.advanceTimersByTimeAsync(599));
    fireEvent.click(button());
    expect(onReload).toHaveBeenCalledTimes(1);

    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(button()).toBeEnabled();
    fireEvent.click(button());
    expect(onReload).toHaveBeenCalledTimes(2);
  });

  it('keeps spinning until a slow action settles, even when it fails', async () => {
    let fail!: (error: Error) => void;
    const onReload = vi.fn(
      () =>
        new Promise<void>((_resolve, reject) => {
          fail = reject;
        }),
    );
    render(<ReloadButton onReload={onReload} />);

    fireEvent.click(button());
    await act(() => vi.advanceTimersByTimeAsync(2000));
    expect(button()).toBeDisabled();

    await act(async () => fail(new Error('offline')));
    expect(button()).toBeEnabled();
  });

  it('is disabled while the caller reports loading', () => {
    const onReload = vi.fn();
    render(<ReloadButton onReload={onReload} loading />);
    expect(button()).toBeDisabled();
    fireEvent.click(button());
    expect(onReload).not.toHaveBeenCalled();
  });
});
