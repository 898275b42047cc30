import { describe, expect, it, vi } from 'vitest';
import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { Pagination } from './Pagination';

describe('Pagination', () => {
  it('is hidden when there is nothing to page', () => {
    const { container } = render(<Pagination page={1} total={0} onPageChange={() => {}} />);
    expect(container).toBeEmptyDOMElement();
  });

  it.each([
    { page: 1, total: 45, text: 'Trang 1 / 3 · 45 học viên', prev: false, next: true },
    { page: 2, total: 45, text: 'Trang 2 / 3 · 45 học viên', prev: true, next: true },
    { page: 3, total: 45, text: 'Trang 3 / 3 · 45 học viên', prev: true, next: false },
    { page: 1, total: 20, text: 'Trang 1 / 1 · 20 học viên', prev: false, next: false },
    { page: 1, total: 21, text: 'Trang 1 / 2 · 21 học viên', prev: false, next: true },
    { page: 1, total: 1, text: 'Trang 1 / 1 · 1 học viên', prev: false, next: false },
    // A filter shrank the list below the page the caller is still on.
    { page: 5, total: 25, text: 'Trang 2 / 2 · 25 học viên', prev: true, next: false },
  ])('page $page of $total rows', ({ page, total, text, prev, next }) => {
    render(<Pagination page={page} total={total} itemWord="học viên" onPageChange={() => {}} />);
    expect(screen.getByText(text)).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Trước' }).hasAttribute('disabled')).toBe(!prev);
    expect(screen.getByRole('button', { name: 'Sau' }).hasAttribute('disabled')).toBe(!next);
  });

  it('asks for the neighbouring pages', async () => {
    const user = userEvent.setup();
    const onPageChange = vi.fn();
    render(<Pagination page={2} total={60} onPageChange={onPageChange} />);
    await user.click(screen.getByRole('button', { name: 'Sau' }));
    await user.click(screen.getByRole('button', { name: 'Trước' }));
    expect(onPageChange.mock.calls).toEqual([[3], [1]]);
  });
});
