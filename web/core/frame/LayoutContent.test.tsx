import { act, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { describe, expect, it, vi } from 'vitest';
import { LayoutContent } from './LayoutContent';

let broken = false;
function Flaky({ message }: { message: string }) {
  if (broken) throw new Error(message);
  return <p>màn hình ổn</p>;
}

function setup(message: string) {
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
          { path: 'broken', element: <Flaky message={message} /> },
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
    ['its own message', 'Không đọc được khoá học', 'Không đọc được khoá học'],
    ['the fallback text without one', '', 'Không tải được nội dung trang này.'],
  ])('shows the error panel with %s inside the layout', async (_, message, shown) => {
    const logged = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    broken = true;
    setup(message);
    expect(await screen.findByText(shown)).toBeInTheDocument();
    expect(screen.getByText('Đã có lỗi xảy ra')).toBeInTheDocument();
    expect(screen.getByText('điều hướng')).toBeInTheDocument();
    expect(logged).toHaveBeenCalledWith(
      'Shell caught a render error',
      expect.any(Error),
      expect.anything(),
    );
  });

  it('renders again on "Thử lại" and clears the error on another path', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    broken = true;
    const router = setup('hỏng');
    const retry = await screen.findByRole('button', { name: 'Thử lại' });
    broken = false;
    await userEvent.click(retry);
    expect(await screen.findByText('màn hình ổn')).toBeInTheDocument();

    broken = true;
    await act(() => router.navigate('/fine'));
    await act(() => router.navigate('/broken'));
    expect(await screen.findByText('hỏng')).toBeInTheDocument();
    await act(() => router.navigate('/fine'));
    expect(await screen.findByText('trang khác')).toBeInTheDocument();
    expect(screen.queryByText('Đã có lỗi xảy ra')).toBeNull();
  });
});
