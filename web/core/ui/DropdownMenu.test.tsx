import { render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeEach, describe, expect, it, vi } from 'vitest';

// The page tests' setup loads the menu library up front; these cases need a module that has
// not loaded it yet.
async function freshMenu() {
  vi.resetModules();
  return import('./DropdownMenu');
}

describe('a menu before its library is loaded', () => {
  let menu: Awaited<ReturnType<typeof freshMenu>>;
  beforeEach(async () => {
    menu = await freshMenu();
  });

  function AccountMenu({ onSignOut }: { onSignOut: () => void }) {
    const { DropdownMenu, DropdownMenuContent, DropdownMenuItem, DropdownMenuTrigger } = menu;
    return (
      <DropdownMenu>
        <DropdownMenuTrigger asChild>
          <button type="button">Tài khoản</button>
        </DropdownMenuTrigger>
        <DropdownMenuContent>
          <DropdownMenuItem onSelect={onSignOut}>Đăng xuất</DropdownMenuItem>
        </DropdownMenuContent>
      </DropdownMenu>
    );
  }

  it('shows the trigger alone, then opens the real menu on the first press', async () => {
    const onSignOut = vi.fn();
    const user = userEvent.setup();
    render(<AccountMenu onSignOut={onSignOut} />);
    const trigger = screen.getByRole('button', { name: 'Tài khoản' });
    expect(trigger).toHaveAttribute('aria-haspopup', 'menu');
    expect(trigger).toHaveAttribute('aria-expanded', 'false');
    expect(screen.queryByRole('menu')).not.toBeInTheDocument();

    await user.click(trigger);
    await user.click(await screen.findByRole('menuitem', { name: 'Đăng xuất' }));
    expect(onSignOut).toHaveBeenCalledTimes(1);
    await waitFor(() => expect(screen.queryByRole('menu')).not.toBeInTheDocument());
    // The real trigger has taken the placeholder's place and gets focus back.
    expect(screen.getByRole('button', { name: 'Tài khoản' })).toHaveFocus();
  });

  it('opens from the keyboard, and menus mounted later are real from the start', async () => {
    const user = userEvent.setup();
    const first = render(<AccountMenu onSignOut={() => undefined} />);
    screen.getByRole('button', { name: 'Tài khoản' }).focus();
    await user.keyboard('{Enter}');
    expect(await screen.findByRole('menuitem', { name: 'Đăng xuất' })).toBeInTheDocument();
    first.unmount();

    render(<AccountMenu onSignOut={() => undefined} />);
    const trigger = screen.getByRole('button', { name: 'Tài khoản' });
    expect(trigger).toHaveAttribute('data-state', 'closed');
    await user.click(trigger);
    // No waiting: the library is already there.
    expect(screen.getByRole('menuitem', { name: 'Đăng xuất' })).toBeInTheDocument();
  });
});
