import { act, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { describe, expect, it, vi } from 'vitest';
import { ApiError } from '../api/ApiError';
import { LayoutContent } from './LayoutContent';

let broken = false;
function Flaky({ failure }: { failure: unknown }) {
  if (broken) throw failure;
  return <p>màn hình ổn</p>;
}

function setup(failure: unknown) {
  const router = createMemoryRouter(
    [
      {
        path: '/',
        element: (
          <>
            <nav>điều hướng</nav>
            <LayoutContent />
          </>
        ),
        children: [
          { path: 'broken', element: <Flaky failure={failure} /> },
          { path: 'fine', element: <p>trang khác</p> },
        ],
      },
    ],
    { initialEntries: ['/broken'] },
  );
  render(<RouterProvider router={router} />);
  return router;
}

describe('a screen that fails to render', () => {
  it.each([
    [
      'a programming error',
      new TypeError('t.filter is not a function'),
      'Không tải được nội dung trang này.',
      't.filter is not a function',
    ],
    [
      'a service refusal',
      new ApiError({ statusCode: 403, error: 'Forbidden', message: 'Course access has expired' }),
      'Khoá học đã hết hạn truy cập.',
      'Course access has expired',
    ],
    ['a thrown non-error', 'chuỗi lạ', 'Không tải được nội dung trang này.', 'chuỗi lạ'],
  ])(
    'shows Vietnamese text inside the layout for %s, the detail folded away',
    async (_, failure, shown, detail) => {
      const logged = vi.spyOn(console, 'error').mockImplementation(() => undefined);
      broken = true;
      setup(failure);
      expect(await screen.findByText(shown)).toBeInTheDocument();
      expect(screen.getByText('Đã có lỗi xảy ra')).toBeInTheDocument();
      expect(screen.getByText('điều hướng')).toBeInTheDocument();
      // The raw text is only in the closed "Chi tiết kỹ thuật" part, never in the sentence.
      const alert = screen.getByRole('alert');
      expect(alert).not.toHaveTextContent(detail);
      const details = screen.getByText('Chi tiết kỹ thuật').closest('details')!;
      expect(details.open).toBe(false);
      expect(details).toHaveTextContent(detail);
      expect(logged).toHaveBeenCalledWith(
        'Shell caught a render error',
        failure,
        expect.anything(),
      );
    },
  );

  it('copies the technical detail on request', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const user = userEvent.setup();
    const writeText = vi.spyOn(navigator.clipboard, 'writeText').mockResolvedValue(undefined);
    broken = true;
    setup(new TypeError('c.data?.has is not a function'));
    await user.click(await screen.findByText('Chi tiết kỹ thuật'));
    await user.click(screen.getByRole('button', { name: 'Sao chép chi tiết' }));
    expect(writeText).toHaveBeenCalledWith(
      expect.stringContaining('TypeError: c.data?.has is not a function'),
    );
    expect(await screen.findByText('Đã sao chép.')).toBeInTheDocument();
  });

  it('renders again on "Thử lại" and clears the error on another path', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    broken = true;
    const router = setup(new Error('hỏng'));
    const retry = await screen.findByRole('button', { name: 'Thử lại' });
    broken = false;
    await userEvent.click(retry);
    expect(await screen.findByText('màn hình ổn')).toBeInTheDocument();

    broken = true;
    await act(() => router.navigate('/fine'));
    await act(() => router.navigate('/broken'));
    expect(await screen.findByText('Không tải được nội dung trang này.')).toBeInTheDocument();
    await act(() => router.navigate('/fine'));
    expect(await screen.findByText('trang khác')).toBeInTheDocument();
    expect(screen.queryByText('Đã có lỗi xảy ra')).toBeNull();
  });
});
