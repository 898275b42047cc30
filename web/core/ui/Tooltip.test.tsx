import { act, render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeEach, describe, expect, it, vi } from 'vitest';

// The page tests' setup loads the tooltip library up front; these cases need a module that has
// not loaded it yet.
async function freshTooltip() {
  vi.resetModules();
  return import('./Tooltip');
}

describe('a tooltip before its library is loaded', () => {
  let tip: Awaited<ReturnType<typeof freshTooltip>>;
  beforeEach(async () => {
    tip = await freshTooltip();
  });

  function Reload({ open }: { open?: boolean }) {
    const { Tooltip, TooltipContent, TooltipTrigger } = tip;
    return (
      <Tooltip open={open}>
        <TooltipTrigger asChild>
          <button type="button" aria-label="Tải lại">
            ↻
          </button>
        </TooltipTrigger>
        <TooltipContent>Tải lại dữ liệu</TooltipContent>
      </Tooltip>
    );
  }

  it('shows the control alone, then the tooltip once the page is idle', async () => {
    const user = userEvent.setup();
    render(<Reload />);
    expect(screen.getByRole('button', { name: 'Tải lại' })).not.toHaveAttribute('data-state');
    await act(() => tip.loadTooltipLibrary());
    await waitFor(() =>
      expect(screen.getByRole('button', { name: 'Tải lại' })).toHaveAttribute('data-state'),
    );
    await user.hover(screen.getByRole('button', { name: 'Tải lại' }));
    expect(await screen.findByRole('tooltip')).toHaveTextContent('Tải lại dữ liệu');
  });

  it('leaves a focused control in place until focus moves on', async () => {
    const user = userEvent.setup();
    render(
      <>
        <Reload />
        <button type="button">Tiếp</button>
      </>,
    );
    const focused = screen.getByRole('button', { name: 'Tải lại' });
    focused.focus();
    await act(() => tip.loadTooltipLibrary());
    // Past the idle moment the tooltip would have switched over at.
    await act(() => new Promise((resolve) => setTimeout(resolve, 400)));
    expect(focused).toBeInTheDocument();
    expect(focused).toHaveFocus();
    await user.tab();
    expect(screen.getByRole('button', { name: 'Tiếp' })).toHaveFocus();
    await user.hover(screen.getByRole('button', { name: 'Tải lại' }));
    expect(await screen.findByRole('tooltip')).toHaveTextContent('Tải lại dữ liệu');
  });

  it('loads at once when the caller opens it', async () => {
    render(<Reload open />);
    expect(await screen.findByRole('tooltip')).toHaveTextContent('Tải lại dữ liệu');
  });
});
