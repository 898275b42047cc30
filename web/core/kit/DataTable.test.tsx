import { describe, expect, it, vi } from 'vitest';
import { render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { createPortal } from 'react-dom';
import { DataTable, type DataTableColumn } from './DataTable';
import { EmptyPanel } from './panels';

interface Learner {
  id: string;
  name: string;
}

const learners: Learner[] = [
  { id: 'a', name: 'Nguyễn Văn An' },
  { id: 'b', name: 'Trần Thị Bình' },
];

function columns(onRemove = vi.fn()): DataTableColumn<Learner>[] {
  return [
    { id: 'name', header: 'Họ và tên', cell: (row) => row.name },
    {
      id: 'actions',
      header: '',
      cell: (row) => <button onClick={() => onRemove(row.id)}>Xoá {row.name}</button>,
    },
  ];
}

const bodyRows = () => within(screen.getAllByRole('rowgroup')[1]!).queryAllByRole('row');

describe('DataTable', () => {
  it.each([
    [undefined, 6],
    [3, 3],
  ])('shows skeleton rows while loading (asked for %s)', (skeletonRows, expected) => {
    render(
      <DataTable
        columns={columns()}
        rows={learners}
        rowKey={(row) => row.id}
        loading
        skeletonRows={skeletonRows}
      />,
    );
    expect(bodyRows()).toHaveLength(expected);
    expect(screen.queryByText('Nguyễn Văn An')).not.toBeInTheDocument();
    expect(screen.getByRole('columnheader', { name: 'Họ và tên' })).toBeInTheDocument();
  });

  it('shows the failure inside the table with a retry', async () => {
    const user = userEvent.setup();
    const onRetry = vi.fn();
    render(
      <DataTable
        columns={columns()}
        rows={undefined}
        rowKey={(row) => row.id}
        error="Không tải được danh sách học viên."
        onRetry={onRetry}
        empty={<EmptyPanel title="Chưa có học viên" />}
      />,
    );
    const alert = within(screen.getByRole('table')).getByRole('alert');
    expect(alert).toHaveTextContent('Đã có lỗi xảy ra');
    expect(alert).toHaveTextContent('Không tải được danh sách học viên.');
    expect(screen.queryByText('Chưa có học viên')).not.toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: 'Thử lại' }));
    expect(onRetry).toHaveBeenCalledTimes(1);
  });

  it("shows the caller's empty panel when there are no rows", () => {
    render(
      <DataTable
        columns={columns()}
        rows={[]}
        rowKey={(row) => row.id}
        empty={<EmptyPanel title="Chưa có học viên" />}
      />,
    );
    expect(within(screen.getByRole('table')).getByText('Chưa có học viên')).toBeInTheDocument();
  });

  it('opens a row by click, Enter or Space, but not through a control inside it', async () => {
    const user = userEvent.setup();
    const onRowClick = vi.fn();
    const onRemove = vi.fn();
    render(
      <DataTable
        columns={columns(onRemove)}
        rows={learners}
        rowKey={(row) => row.id}
        onRowClick={(row) => onRowClick(row.id)}
        rowLabel={(row) => row.name}
      />,
    );
    const [first, second] = bodyRows();

    await user.click(within(first!).getByText('Nguyễn Văn An'));
    second!.focus();
    await user.keyboard('{Enter}');
    await user.keyboard(' ');
    expect(onRowClick.mock.calls).toEqual([['a'], ['b'], ['b']]);

    await user.click(screen.getByRole('button', { name: 'Xoá Nguyễn Văn An' }));
    screen.getByRole('button', { name: 'Xoá Trần Thị Bình' }).focus();
    await user.keyboard('{Enter}');
    expect(onRemove.mock.calls).toEqual([['a'], ['b']]);
    expect(onRowClick).toHaveBeenCalledTimes(3);
  });

  it('leaves clicks in a portal rendered from a row (its menu) to the portal', async () => {
    const user = userEvent.setup();
    const onRowClick = vi.fn();
    const withMenu: DataTableColumn<Learner>[] = [
      { id: 'name', header: 'Họ và tên', cell: (row) => row.name },
      {
        id: 'menu',
        header: '',
        cell: (row) => createPortal(<div>Mục của {row.name}</div>, document.body),
      },
    ];
    render(
      <DataTable
        columns={withMenu}
        rows={learners}
        rowKey={(row) => row.id}
        onRowClick={(row) => onRowClick(row.id)}
      />,
    );
    await user.click(screen.getByText('Mục của Nguyễn Văn An'));
    expect(onRowClick).not.toHaveBeenCalled();
    await user.click(screen.getByText('Nguyễn Văn An'));
    expect(onRowClick.mock.calls).toEqual([['a']]);
  });

  it('leaves rows inert without a row action', () => {
    render(<DataTable columns={columns()} rows={learners} rowKey={(row) => row.id} />);
    expect(bodyRows()[0]).not.toHaveAttribute('tabindex');
  });
});
