import { describe, expect, it, vi } from 'vitest';
import { act, render, screen } from '@testing-library/react';
import { ThemeProvider } from './theme';
import { Toaster, toast } from './Toaster';

describe('toaster', () => {
  it('speaks in the page typeface in a column wide enough for a sentence', async () => {
    vi.stubGlobal(
      'matchMedia',
      vi.fn(() => ({ matches: false, addEventListener() {}, removeEventListener() {} })),
    );
    render(
      <ThemeProvider>
        <Toaster />
      </ThemeProvider>,
    );
    act(() => {
      toast.error('Chưa lưu được câu trả lời. Vui lòng thử lại.');
    });
    const message = await screen.findByText('Chưa lưu được câu trả lời. Vui lòng thử lại.');
    const toaster = message.closest<HTMLElement>('[data-sonner-toaster]')!;
    // The library's own style sheet is in the document; what wins is what the page shows.
    const style = getComputedStyle(toaster);
    expect(style.fontFamily).toBe('var(--font-sans)');
    expect(toaster.style.getPropertyValue('--width')).toMatch(/^min\(28rem/);
  });
});
