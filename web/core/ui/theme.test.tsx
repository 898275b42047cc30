import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, render, renderHook, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { THEME_STORAGE_KEY, ThemeProvider, useTheme, type ThemeChoice } from './theme';

/** A controllable stand-in for the operating system's dark-mode preference. */
function stubSystemPreference(initiallyDark: boolean) {
  const listeners = new Set<() => void>();
  const query = {
    matches: initiallyDark,
    media: '(prefers-color-scheme: dark)',
    addEventListener: (_type: string, listener: () => void) => listeners.add(listener),
    removeEventListener: (_type: string, listener: () => void) => listeners.delete(listener),
  };
  vi.stubGlobal(
    'matchMedia',
    vi.fn(() => query),
  );
  return {
    setDark(dark: boolean) {
      query.matches = dark;
      listeners.forEach((listener) => listener());
    },
  };
}

function Probe() {
  const { theme, resolved, setTheme } = useTheme();
  return (
    <div>
      <p>
        {theme}/{resolved}
      </p>
      {(['light', 'dark', 'system'] as ThemeChoice[]).map((choice) => (
        <button key={choice} onClick={() => setTheme(choice)}>
          {choice}
        </button>
      ))}
    </div>
  );
}

const root = document.documentElement;

beforeEach(() => {
  root.classList.remove('dark');
  root.style.colorScheme = '';
});

afterEach(() => {
  window.localStorage.clear();
});

describe('ThemeProvider', () => {
  it.each([
    ['light', 'light/light'],
    ['dark', 'dark/dark'],
    ['system', 'system/light'],
    [null, 'system/light'],
    ['DARK', 'system/light'],
    ['blue', 'system/light'],
    ['"dark"', 'system/light'],
  ])('stored value %j starts as %s', (stored, expected) => {
    stubSystemPreference(false);
    if (stored !== null) window.localStorage.setItem(THEME_STORAGE_KEY, stored);
    render(
      <ThemeProvider>
        <Probe />
      </ThemeProvider>,
    );
    expect(screen.getByText(expected)).toBeInTheDocument();
  });

  it('stores a choice at once and applies it to the document root', async () => {
    stubSystemPreference(false);
    const user = userEvent.setup();
    render(
      <ThemeProvider>
        <Probe />
      </ThemeProvider>,
    );
    expect(root).not.toHaveClass('dark');
    expect(root.style.colorScheme).toBe('light');

    await user.click(screen.getByRole('button', { name: 'dark' }));
    expect(window.localStorage.getItem(THEME_STORAGE_KEY)).toBe('dark');
    expect(root).toHaveClass('dark');
    expect(root.style.colorScheme).toBe('dark');

    await user.click(screen.getByRole('button', { name: 'light' }));
    expect(window.localStorage.getItem(THEME_STORAGE_KEY)).toBe('light');
    expect(root).not.toHaveClass('dark');
    expect(root.style.colorScheme).toBe('light');
  });

  it('follows the system preference live only while the choice is "system"', async () => {
    const system = stubSystemPreference(false);
    const user = userEvent.setup();
    render(
      <ThemeProvider>
        <Probe />
      </ThemeProvider>,
    );
    act(() => system.setDark(true));
    expect(screen.getByText('system/dark')).toBeInTheDocument();
    expect(root).toHaveClass('dark');

    await user.click(screen.getByRole('button', { name: 'light' }));
    act(() => system.setDark(true));
    expect(screen.getByText('light/light')).toBeInTheDocument();
    expect(root).not.toHaveClass('dark');

    await user.click(screen.getByRole('button', { name: 'system' }));
    act(() => system.setDark(false));
    expect(screen.getByText('system/light')).toBeInTheDocument();
  });

  it('refuses to work outside the provider', () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    expect(() => renderHook(() => useTheme())).toThrow(
      'useTheme must be used inside <ThemeProvider>',
    );
  });
});
