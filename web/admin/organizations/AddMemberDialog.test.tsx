import { describe, expect, it, vi } from 'vitest';
import { render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import type { AccountCandidate } from '../../core/contract/organizations';
import { TooltipProvider } from '../../core/ui';
import { AddMemberDialog, type AddMemberDialogProps } from './members';

const nam: AccountCandidate = {
  id: 'u-nam',
  fullName: 'Phạm Hoài Nam',
  email: 'pham.nam@lumora.vn',
};
const thu: AccountCandidate = { id: 'u-thu', fullName: 'Lê Thị Thu', email: 'le.thu@lumora.vn' };

function renderDialog(props: Partial<AddMemberDialogProps> = {}) {
  const onOpenChange = vi.fn();
  const onAdd = props.onAdd ?? vi.fn(async () => null);
  render(
    <TooltipProvider>
      <AddMemberDialog
        open
        onOpenChange={onOpenChange}
        orgName="Bách khoa"
        memberIds={[]}
        onAdd={onAdd}
        {...props}
      />
    </TooltipProvider>,
  );
  return { onOpenChange, onAdd };
}

const searchBox = () => screen.getByRole('searchbox', { name: 'Tìm kiếm' });

describe('adding a member', () => {
  it('sends nothing below two characters and only the last text once typing pauses', async () => {
    const search = vi.fn(async () => [nam, thu]);
    renderDialog({ search, memberIds: ['u-thu'] });
    await userEvent.type(searchBox(), 'n');
    expect(
      screen.getByText('Nhập ít nhất 2 ký tự để tìm tài khoản đã có trên nền tảng.'),
    ).toBeInTheDocument();
    await userEvent.type(searchBox(), 'am ');
    await screen.findByRole('button', { name: 'Phạm Hoài Nam · pham.nam@lumora.vn' });
    expect(search).toHaveBeenCalledTimes(1);
    expect(search).toHaveBeenCalledWith('nam', expect.any(AbortSignal));
    // Existing members are not offered again.
    expect(screen.queryByText(/le\.thu@lumora\.vn/)).toBeNull();
  });

  it('aborts a search the user has typed past, and its late answer is never shown', async () => {
    const pending: { resolve: (v: AccountCandidate[]) => void; signal: AbortSignal }[] = [];
    const search = vi.fn(
      (_text: string, signal: AbortSignal) =>
        new Promise<AccountCandidate[]>((resolve) => pending.push({ resolve, signal })),
    );
    renderDialog({ search });
    await userEvent.type(searchBox(), 'le');
    await waitFor(() => expect(pending).toHaveLength(1));
    await userEvent.type(searchBox(), ' t');
    await waitFor(() => expect(pending).toHaveLength(2));
    expect(pending[0]!.signal.aborted).toBe(true);
    pending[0]!.resolve([nam]);
    pending[1]!.resolve([thu]);
    await screen.findByRole('button', { name: 'Lê Thị Thu · le.thu@lumora.vn' });
    expect(screen.queryByText(/pham\.nam/)).toBeNull();
  });

  it('adds the chosen account with the defaults and closes', async () => {
    const { onAdd, onOpenChange } = renderDialog({ search: async () => [nam] });
    const add = screen.getByRole('button', { name: 'Thêm vào tổ chức' });
    expect(add).toBeDisabled();
    await userEvent.type(searchBox(), 'nam');
    await userEvent.click(await screen.findByRole('button', { name: /pham\.nam/ }));
    expect(screen.getByText(/Đã chọn:/)).toHaveTextContent('Phạm Hoài Nam (pham.nam@lumora.vn)');
    await userEvent.click(add);
    expect(onAdd).toHaveBeenCalledWith({ userId: 'u-nam', role: 'teacher', permission: 'edit' });
    await waitFor(() => expect(onOpenChange).toHaveBeenCalledWith(false));
  });

  it('stays open when adding fails', async () => {
    const onAdd = vi.fn(async () => {
      throw new Error('refused');
    });
    const { onOpenChange } = renderDialog({ search: async () => [nam], onAdd });
    await userEvent.type(searchBox(), 'nam');
    await userEvent.click(await screen.findByRole('button', { name: /pham\.nam/ }));
    await userEvent.click(screen.getByRole('button', { name: 'Thêm vào tổ chức' }));
    await waitFor(() => expect(onAdd).toHaveBeenCalled());
    expect(onOpenChange).not.toHaveBeenCalled();
    expect(screen.getByRole('dialog')).toBeInTheDocument();
  });

  it('states fixed role and permission instead of offering them', () => {
    renderDialog({ search: async () => [], fixedRole: 'teacher', fixedPermission: 'view' });
    expect(screen.getByText(/Thêm với vai trò/)).toHaveTextContent(
      'Thêm với vai trò Giảng viên và quyền Chỉ xem.',
    );
    expect(screen.queryByRole('combobox', { name: 'Vai trò' })).toBeNull();
    expect(screen.queryByRole('combobox', { name: 'Quyền hạn' })).toBeNull();
  });
});
