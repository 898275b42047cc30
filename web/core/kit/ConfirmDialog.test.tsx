import { describe, expect, it, vi } from 'vitest';
import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { ConfirmDialog, type ConfirmDialogProps } from './ConfirmDialog';

function Harness(props: Partial<ConfirmDialogProps> & Pick<ConfirmDialogProps, 'onConfirm'>) {
  const [open, setOpen] = useState(false);
  return (
    <>
      <button onClick={() => setOpen(true)}>Mở</button>
      <ConfirmDialog
        open={open}
        onOpenChange={setOpen}
        title="Từ chối yêu cầu?"
        description="Học viên sẽ nhận được lý do."
        confirmLabel="Từ chối"
        {...props}
      />
    </>
  );
}

function deferred() {
  let resolve!: () => void;
  let reject!: (error: Error) => void;
  const promise = new Promise<void>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

const confirmButton = () => screen.getByRole('button', { name: 'Từ chối' });
const reasonField = () => screen.getByRole('textbox', { name: 'Lý do' });
const REASON_MESSAGE = 'Vui lòng nhập lý do.';

describe('ConfirmDialog with a required reason', () => {
  it('asks for a reason after leaving the field empty or confirming without one', async () => {
    const user = userEvent.setup();
    const onConfirm = vi.fn();
    render(<Harness onConfirm={onConfirm} requireReason />);
    await user.click(screen.getByRole('button', { name: 'Mở' }));

    expect(reasonField()).toHaveAttribute('placeholder', 'Nhập lý do gửi tới người dùng…');
    expect(screen.queryByText(REASON_MESSAGE)).not.toBeInTheDocument();

    await user.click(reasonField());
    await user.tab();
    expect(screen.getByText(REASON_MESSAGE)).toBeInTheDocument();
    expect(reasonField()).toHaveAttribute('aria-invalid', 'true');

    await user.type(reasonField(), '   ');
    await user.click(confirmButton());
    expect(onConfirm).not.toHaveBeenCalled();
    expect(screen.getByText(REASON_MESSAGE)).toBeInTheDocument();
    expect(screen.getByRole('alertdialog')).toBeInTheDocument();
  });

  it('passes the trimmed reason, stays open on failure and closes on success', async () => {
    const user = userEvent.setup();
    const attempts = [deferred(), deferred()];
    const onConfirm = vi.fn(
      (_reason: string) => attempts[onConfirm.mock.calls.length - 1]!.promise,
    );
    render(<Harness onConfirm={onConfirm} requireReason />);
    await user.click(screen.getByRole('button', { name: 'Mở' }));
    await user.type(reasonField(), '  Thiếu minh chứng  ');

    await user.click(confirmButton());
    expect(onConfirm).toHaveBeenLastCalledWith('Thiếu minh chứng');
    // Running: no second run, no way out.
    expect(confirmButton()).toBeDisabled();
    expect(screen.getByRole('button', { name: 'Huỷ' })).toBeDisabled();
    await user.keyboard('{Escape}');
    expect(screen.getByRole('alertdialog')).toBeInTheDocument();

    attempts[0]!.reject(new Error('Máy chủ lỗi'));
    await vi.waitFor(() => expect(confirmButton()).toBeEnabled());
    expect(screen.getByRole('alertdialog')).toBeInTheDocument();
    expect(reasonField()).toHaveValue('  Thiếu minh chứng  ');

    await user.click(confirmButton());
    attempts[1]!.resolve();
    await vi.waitFor(() => expect(screen.queryByRole('alertdialog')).not.toBeInTheDocument());
    expect(onConfirm).toHaveBeenCalledTimes(2);
  });

  it('starts empty when opened again', async () => {
    const user = userEvent.setup();
    render(<Harness onConfirm={vi.fn()} requireReason />);
    await user.click(screen.getByRole('button', { name: 'Mở' }));
    await user.click(confirmButton());
    await user.type(reasonField(), 'Nội dung cũ');
    await user.click(screen.getByRole('button', { name: 'Huỷ' }));
    expect(screen.queryByRole('alertdialog')).not.toBeInTheDocument();

    await user.click(screen.getByRole('button', { name: 'Mở' }));
    expect(reasonField()).toHaveValue('');
    expect(screen.queryByText(REASON_MESSAGE)).not.toBeInTheDocument();
  });
});

describe('ConfirmDialog', () => {
  it('confirms without a reason field and runs the secondary action the same way', async () => {
    const user = userEvent.setup();
    const onConfirm = vi.fn();
    const onSecondary = vi.fn();
    render(
      <Harness
        onConfirm={onConfirm}
        secondary={{ label: 'Chỉ lưu nháp', onAction: onSecondary }}
      />,
    );
    await user.click(screen.getByRole('button', { name: 'Mở' }));
    expect(screen.queryByRole('textbox')).not.toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: 'Chỉ lưu nháp' }));
    expect(onSecondary).toHaveBeenCalledTimes(1);
    expect(screen.queryByRole('alertdialog')).not.toBeInTheDocument();

    await user.click(screen.getByRole('button', { name: 'Mở' }));
    await user.click(confirmButton());
    expect(onConfirm).toHaveBeenCalledWith('');
    expect(onConfirm).toHaveBeenCalledTimes(1);
    expect(screen.queryByRole('alertdialog')).not.toBeInTheDocument();
  });
});
