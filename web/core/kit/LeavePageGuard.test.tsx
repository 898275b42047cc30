import { describe, expect, it } from 'vitest';
import { act, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { createMemoryRouter, Link, RouterProvider, useNavigate } from 'react-router';
import { LeavePageGuard } from './LeavePageGuard';

function EditForm({ initiallyDirty }: { initiallyDirty: boolean }) {
  const [dirty, setDirty] = useState(initiallyDirty);
  const navigate = useNavigate();
  return (
    <div>
      <h1>Biểu mẫu</h1>
      <Link to="/other">Sang trang khác</Link>
      <Link to="/form?tab=2">Đổi tab</Link>
      <button
        onClick={() => {
          // Saving: the move starts while the form still counts as changed.
          void navigate('/other');
          setDirty(false);
        }}
      >
        Lưu và thoát
      </button>
      <LeavePageGuard active={dirty} />
    </div>
  );
}

function renderAt(initiallyDirty: boolean) {
  const router = createMemoryRouter(
    [
      { path: '/form', element: <EditForm initiallyDirty={initiallyDirty} /> },
      { path: '/other', element: <h1>Trang khác</h1> },
    ],
    { initialEntries: ['/form'] },
  );
  render(<RouterProvider router={router} />);
  return router;
}

describe('LeavePageGuard', () => {
  it('holds a move to another path until the user chooses to stay or leave', async () => {
    const user = userEvent.setup();
    const router = renderAt(true);

    await user.click(screen.getByRole('link', { name: 'Sang trang khác' }));
    expect(router.state.location.pathname).toBe('/form');
    const dialog = screen.getByRole('alertdialog', { name: 'Rời khỏi trang?' });
    expect(dialog).toHaveTextContent(
      'Bạn có thay đổi chưa được lưu. Rời khỏi trang sẽ mất các thay đổi này.',
    );

    await user.click(screen.getByRole('button', { name: 'Huỷ' }));
    expect(screen.queryByRole('alertdialog')).not.toBeInTheDocument();
    expect(router.state.location.pathname).toBe('/form');

    await user.click(screen.getByRole('link', { name: 'Sang trang khác' }));
    await user.click(screen.getByRole('button', { name: 'Rời khỏi' }));
    expect(await screen.findByRole('heading', { name: 'Trang khác' })).toBeInTheDocument();
    expect(router.state.location.pathname).toBe('/other');
  });

  it('releases a held move when the guard turns off', async () => {
    const user = userEvent.setup();
    const router = renderAt(true);
    await user.click(screen.getByRole('button', { name: 'Lưu và thoát' }));
    expect(await screen.findByRole('heading', { name: 'Trang khác' })).toBeInTheDocument();
    expect(router.state.location.pathname).toBe('/other');
  });

  it.each([
    ['an inactive guard lets moves through', false, 'Sang trang khác', '/other'],
    ['a change of query on the same path is not held', true, 'Đổi tab', '/form'],
  ])('%s', async (_case, dirty, link, pathname) => {
    const user = userEvent.setup();
    const router = renderAt(dirty);
    await user.click(screen.getByRole('link', { name: link }));
    expect(router.state.location.pathname).toBe(pathname);
    expect(screen.queryByRole('alertdialog')).not.toBeInTheDocument();
  });

  it.each([
    [true, true],
    [false, false],
  ])('with the guard active=%s, closing the window asks first: %s', (dirty, asks) => {
    renderAt(dirty);
    const event = new Event('beforeunload', { cancelable: true });
    act(() => {
      window.dispatchEvent(event);
    });
    expect(event.defaultPrevented).toBe(asks);
  });
});
