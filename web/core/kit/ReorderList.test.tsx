import { describe, expect, it, vi } from 'vitest';
import { act, fireEvent, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { ReorderList, moveId, nearestSlot, rowShift } from './ReorderList';

interface Row {
  id: string;
  name: string;
}

const ROWS: Row[] = [
  { id: 'a', name: 'Chương A' },
  { id: 'b', name: 'Chương B' },
  { id: 'c', name: 'Chương C' },
  { id: 'd', name: 'Chương D' },
];

// Rows 40 px tall stacked from y = 100, as a layout engine would report them.
const ROW_HEIGHT = 40;
function stubLayout() {
  vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockImplementation(function (
    this: HTMLElement,
  ) {
    const rows = Array.from(document.querySelectorAll('[data-reorder-row]'));
    const index = rows.indexOf(this);
    const top = 100 + Math.max(0, index) * ROW_HEIGHT;
    return {
      top,
      height: ROW_HEIGHT,
      bottom: top + ROW_HEIGHT,
      left: 0,
      right: 100,
      width: 100,
      x: 0,
      y: top,
      toJSON: () => ({}),
    } as DOMRect;
  });
}

function Harness({
  onReorder,
  onPersist,
  withHandle = false,
}: {
  onReorder?: (ids: string[]) => void;
  onPersist?: (ids: string[]) => void;
  withHandle?: boolean;
}) {
  const [rows, setRows] = useState(ROWS);
  return (
    <ReorderList
      label="Chương"
      items={rows}
      getLabel={(row) => row.name}
      onReorder={(ids) => {
        onReorder?.(ids);
        setRows(ids.map((id) => rows.find((row) => row.id === id)!));
      }}
      onPersist={onPersist}
      handles={withHandle}
      renderItem={(row, { handleProps }) => (
        <div data-testid={`row-${row.id}`}>
          <span {...handleProps}>≡</span>
          <span>{row.name}</span>
          <button type="button">Sửa {row.name}</button>
        </div>
      )}
    />
  );
}

const order = () => screen.getAllByText(/^Chương [A-D]$/).map((node) => node.textContent);

function drag(from: HTMLElement, dy: number, { moves = [dy] }: { moves?: number[] } = {}) {
  const row = from.closest('[data-reorder-row]') as HTMLElement;
  fireEvent.pointerDown(from, { button: 0, isPrimary: true, pointerId: 1, clientY: 200 });
  for (const step of moves) fireEvent.pointerMove(row, { pointerId: 1, clientY: 200 + step });
  fireEvent.pointerUp(row, { pointerId: 1, clientY: 200 + dy });
}

describe('ReorderList geometry', () => {
  const slots = [0, 40, 80, 120].map((top) => ({ top, height: 40 }));
  it.each([
    // centre, expected slot
    [20, 0],
    [39, 0],
    [40, 0], // tie between slots 0 and 1: the lower index wins
    [41, 1],
    [500, 3],
    [-50, 0],
  ])('centre %d lands on slot %d', (centre, expected) => {
    expect(nearestSlot(slots, centre)).toBe(expected);
  });

  it.each([
    // index, from, to, shift
    [1, 0, 2, -40],
    [2, 0, 2, -40],
    [3, 0, 2, 0],
    [0, 3, 1, 0],
    [1, 3, 1, 40],
    [2, 3, 1, 40],
    [3, 3, 1, 0],
  ])('row %d shifts while %d shows at %d', (index, from, to, shift) => {
    expect(rowShift(slots, index, from, to)).toBe(shift);
  });

  it('moves an id from one place to another', () => {
    expect(moveId(['a', 'b', 'c', 'd'], 0, 2)).toEqual(['b', 'c', 'a', 'd']);
    expect(moveId(['a', 'b', 'c', 'd'], 3, 0)).toEqual(['d', 'a', 'b', 'c']);
  });
});

describe('ReorderList pointer drag', () => {
  it('drops a row two slots down, applying locally before persisting', () => {
    stubLayout();
    const calls: string[] = [];
    render(
      <Harness
        onReorder={(ids) => calls.push(`local:${ids.join('')}`)}
        onPersist={(ids) => calls.push(`save:${ids.join('')}`)}
      />,
    );
    drag(screen.getByText('Chương A'), 85, { moves: [30, 85] });
    expect(calls).toEqual(['local:bcad', 'save:bcad']);
    expect(order()).toEqual(['Chương B', 'Chương C', 'Chương A', 'Chương D']);
  });

  it('shifts the neighbours during the drag and drops nothing when released at the origin', () => {
    stubLayout();
    const onReorder = vi.fn();
    render(<Harness onReorder={onReorder} />);
    const rowA = screen.getByTestId('row-a').closest('li')!;
    fireEvent.pointerDown(screen.getByText('Chương A'), {
      button: 0,
      isPrimary: true,
      pointerId: 1,
      clientY: 200,
    });
    fireEvent.pointerMove(rowA, { pointerId: 1, clientY: 245 });
    expect(rowA.style.transform).toBe('translateY(45px)');
    expect(screen.getByTestId('row-b').closest('li')!.style.transform).toBe('translateY(-40px)');
    expect(screen.getByTestId('row-c').closest('li')!.style.transform).toBe('');
    fireEvent.pointerMove(rowA, { pointerId: 1, clientY: 210 });
    fireEvent.pointerUp(rowA, { pointerId: 1, clientY: 210 });
    expect(onReorder).not.toHaveBeenCalled();
    expect(rowA.style.transform).toBe('');
  });

  it.each([
    [
      'a press on a button inside the row',
      (row: HTMLElement) => row.querySelector('button')!,
      false,
    ],
    ['a secondary button press', (row: HTMLElement) => row, true],
  ])('ignores %s', (_name, target, secondary) => {
    stubLayout();
    const onReorder = vi.fn();
    render(<Harness onReorder={onReorder} />);
    const el = target(screen.getByTestId('row-a'));
    const li = el.closest('li')!;
    fireEvent.pointerDown(el, {
      button: secondary ? 2 : 0,
      isPrimary: true,
      pointerId: 1,
      clientY: 200,
    });
    fireEvent.pointerMove(li, { pointerId: 1, clientY: 300 });
    fireEvent.pointerUp(li, { pointerId: 1, clientY: 300 });
    expect(onReorder).not.toHaveBeenCalled();
  });

  it('drags only from the handle when the row has one', () => {
    stubLayout();
    const onReorder = vi.fn();
    render(<Harness onReorder={onReorder} withHandle />);
    drag(screen.getByText('Chương A'), 85);
    expect(onReorder).not.toHaveBeenCalled();
    drag(screen.getByText('≡', { selector: '[data-testid=row-a] span' }), 85);
    expect(onReorder).toHaveBeenCalledWith(['b', 'c', 'a', 'd']);
  });
});

describe('ReorderList keyboard', () => {
  it('lifts with Space, moves with arrows, drops with Space and announces each step in Vietnamese', async () => {
    const user = userEvent.setup();
    const onPersist = vi.fn();
    render(<Harness onPersist={onPersist} />);
    const grip = screen.getByRole('button', { name: 'Di chuyển Chương B' });
    grip.focus();
    await user.keyboard(' ');
    expect(screen.getByText(/Đã nhấc Chương B, vị trí 2 trên 4/)).toBeInTheDocument();
    expect(grip).toHaveAttribute('aria-pressed', 'true');
    await user.keyboard('{ArrowDown}{ArrowDown}');
    expect(screen.getByText('Chương B: vị trí 4 trên 4.')).toBeInTheDocument();
    // The grip keeps focus while its row moves.
    expect(screen.getByRole('button', { name: 'Di chuyển Chương B' })).toHaveFocus();
    await user.keyboard('{ArrowDown}'); // already last: stays
    await user.keyboard(' ');
    expect(onPersist).toHaveBeenCalledTimes(1);
    expect(onPersist).toHaveBeenCalledWith(['a', 'c', 'd', 'b']);
    expect(order()).toEqual(['Chương A', 'Chương C', 'Chương D', 'Chương B']);
    expect(screen.getByText('Đã thả Chương B vào vị trí 4 trên 4.')).toBeInTheDocument();
  });

  it('Escape puts the row back and saves nothing', async () => {
    const user = userEvent.setup();
    const onReorder = vi.fn();
    render(<Harness onReorder={onReorder} withHandle />);
    act(() => screen.getByRole('button', { name: 'Di chuyển Chương C' }).focus());
    await user.keyboard(' {ArrowUp}{ArrowUp}');
    expect(order()).toEqual(['Chương C', 'Chương A', 'Chương B', 'Chương D']);
    await user.keyboard('{Escape}');
    expect(order()).toEqual(['Chương A', 'Chương B', 'Chương C', 'Chương D']);
    expect(onReorder).not.toHaveBeenCalled();
    expect(screen.getByText('Đã huỷ di chuyển Chương C, vị trí 3.')).toBeInTheDocument();
  });
});
