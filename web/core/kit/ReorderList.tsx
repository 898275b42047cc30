import {
  useCallback,
  useEffect,
  useRef,
  useState,
  type CSSProperties,
  type HTMLAttributes,
  type KeyboardEvent,
  type PointerEvent,
  type ReactNode,
} from 'react';
import { cn } from '../ui/cn';

/** Attribute that marks a row's drag handle; a row holding one drags only from it. */
export const REORDER_HANDLE_ATTR = 'data-reorder-handle';

export interface ReorderItem {
  id: string;
}

export interface ReorderRowState {
  index: number;
  /** The row is being moved, by pointer or keyboard. */
  dragging: boolean;
  /**
   * Spread on the element that serves as the keyboard grip. With `handles` on it is also the
   * only place a pointer drag starts; otherwise the whole row is the drag surface.
   */
  handleProps: HTMLAttributes<HTMLElement> & { [REORDER_HANDLE_ATTR]?: '' };
}

export interface ReorderListProps<T extends ReorderItem> {
  items: readonly T[];
  renderItem: (item: T, state: ReorderRowState) => ReactNode;
  /** Receives every id in the new order, once per completed move. */
  onReorder: (newIds: string[]) => void;
  /** Called after onReorder with the same ids, for callers that apply locally then save. */
  onPersist?: (newIds: string[]) => void;
  /** Name of a row in announcements; defaults to its position. */
  getLabel?: (item: T) => string;
  /** Accessible name of the list. */
  label?: string;
  disabled?: boolean;
  /** Rows drag only from their handle instead of from anywhere in the row. */
  handles?: boolean;
  className?: string;
  rowClassName?: string;
}

interface Slot {
  top: number;
  height: number;
}

interface PointerDrag {
  id: string;
  pointerId: number;
  startY: number;
  from: number;
  slots: Slot[];
}

interface DragView {
  id: string;
  from: number;
  to: number;
  offset: number;
}

const SHIFT_TRANSITION = 'transform 180ms cubic-bezier(0.2, 0, 0, 1)';

/** Index of the slot whose centre is nearest to `centre`; the lowest index wins a tie. */
export function nearestSlot(slots: readonly Slot[], centre: number): number {
  let best = 0;
  let bestDistance = Infinity;
  slots.forEach((slot, index) => {
    const distance = Math.abs(slot.top + slot.height / 2 - centre);
    if (distance < bestDistance) {
      best = index;
      bestDistance = distance;
    }
  });
  return best;
}

/** The order after moving the id at `from` to `to`. */
export function moveId(ids: readonly string[], from: number, to: number): string[] {
  const next = ids.slice();
  const moved = next.splice(from, 1);
  next.splice(to, 0, ...moved);
  return next;
}

/** Vertical shift of the row at `index` while the row at `from` is shown at `to`. */
export function rowShift(slots: readonly Slot[], index: number, from: number, to: number): number {
  const top = (at: number) => slots[at]?.top ?? 0;
  if (from < to && index > from && index <= to) return -(top(index) - top(index - 1));
  if (to < from && index >= to && index < from) return top(index + 1) - top(index);
  return 0;
}

function prefersReducedMotion(): boolean {
  return typeof window !== 'undefined' && typeof window.matchMedia === 'function'
    ? window.matchMedia('(prefers-reduced-motion: reduce)').matches
    : false;
}

function startsOnControl(target: EventTarget | null, row: HTMLElement): boolean {
  let node = target instanceof Element ? target : null;
  while (node && node !== row) {
    if (node.hasAttribute(REORDER_HANDLE_ATTR)) return false;
    if (node.matches('button, a, input, textarea, select, [contenteditable="true"]')) return true;
    node = node.parentElement;
  }
  return false;
}

/**
 * A vertical list whose rows can be reordered by pointer drag or by keyboard
 * (Space lifts the focused row's grip, arrows move it, Space drops, Escape cancels).
 */
export function ReorderList<T extends ReorderItem>({
  items,
  renderItem,
  onReorder,
  onPersist,
  getLabel,
  label,
  disabled = false,
  handles = false,
  className,
  rowClassName,
}: ReorderListProps<T>) {
  const ids = items.map((item) => item.id);
  const rowRefs = useRef(new Map<string, HTMLElement>());
  const pointer = useRef<PointerDrag | null>(null);
  const [view, setView] = useState<DragView | null>(null);
  const [slots, setSlots] = useState<Slot[]>([]);
  // Keyboard lift: the row's id and where it would land.
  const [lifted, setLifted] = useState<{ id: string; from: number; to: number } | null>(null);
  const [announcement, setAnnouncement] = useState('');
  const reduced = prefersReducedMotion();
  const focusAfter = useRef<string | null>(null);

  const nameOf = useCallback(
    (id: string, index: number) => {
      const item = items.find((entry) => entry.id === id);
      return item && getLabel ? getLabel(item) : `Mục ${index + 1}`;
    },
    [items, getLabel],
  );

  const commit = useCallback(
    (from: number, to: number) => {
      if (from === to) return;
      const next = moveId(ids, from, to);
      onReorder(next);
      onPersist?.(next);
    },
    [ids, onReorder, onPersist],
  );

  useEffect(() => {
    if (!focusAfter.current) return;
    const row = rowRefs.current.get(focusAfter.current);
    focusAfter.current = null;
    const grip = row?.querySelector<HTMLElement>('[data-reorder-grip]');
    grip?.focus();
  });

  const hasHandle = (row: HTMLElement) => row.querySelector(`[${REORDER_HANDLE_ATTR}]`) !== null;

  const onPointerDown = (event: PointerEvent<HTMLElement>, id: string) => {
    if (disabled || lifted || event.button !== 0 || event.isPrimary === false) return;
    const row = event.currentTarget;
    if (startsOnControl(event.target, row)) return;
    if (hasHandle(row)) {
      const target = event.target instanceof Element ? event.target : null;
      const handle = target?.closest(`[${REORDER_HANDLE_ATTR}]`);
      if (!handle || !row.contains(handle)) return;
      // A handle of a nested list belongs to that list's row.
      if (handle.closest('[data-reorder-row]') !== row) return;
    }
    const from = ids.indexOf(id);
    if (ids.length < 2 || from < 0) return;
    row.setPointerCapture?.(event.pointerId);
    const measured = ids.map((rowId) => {
      const rect = rowRefs.current.get(rowId)?.getBoundingClientRect();
      return { top: rect?.top ?? 0, height: rect?.height ?? 0 };
    });
    pointer.current = {
      id,
      pointerId: event.pointerId,
      startY: event.clientY,
      from,
      slots: measured,
    };
    setSlots(measured);
    setView({ id, from, to: from, offset: 0 });
  };

  const onPointerMove = (event: PointerEvent<HTMLElement>) => {
    const drag = pointer.current;
    if (!drag || event.pointerId !== drag.pointerId) return;
    const offset = event.clientY - drag.startY;
    const origin = drag.slots[drag.from] ?? { top: 0, height: 0 };
    const to = nearestSlot(drag.slots, origin.top + origin.height / 2 + offset);
    setView((current) =>
      current && current.offset === offset && current.to === to ? current : { ...drag, to, offset },
    );
  };

  const endPointer = (event: PointerEvent<HTMLElement>) => {
    const drag = pointer.current;
    if (!drag || event.pointerId !== drag.pointerId) return;
    event.currentTarget.releasePointerCapture?.(event.pointerId);
    pointer.current = null;
    const to = view?.to ?? drag.from;
    setView(null);
    commit(drag.from, to);
  };

  const onGripKeyDown = (event: KeyboardEvent<HTMLElement>, id: string) => {
    if (disabled) return;
    const index = ids.indexOf(id);
    if (!lifted) {
      if ((event.key === ' ' || event.key === 'Enter') && ids.length > 1) {
        event.preventDefault();
        setLifted({ id, from: index, to: index });
        setAnnouncement(
          `Đã nhấc ${nameOf(id, index)}, vị trí ${index + 1} trên ${ids.length}. ` +
            'Dùng phím mũi tên để di chuyển, phím cách để thả, Escape để huỷ.',
        );
      }
      return;
    }
    if (lifted.id !== id) return;
    const last = ids.length - 1;
    const moveTo = (to: number) => {
      event.preventDefault();
      const clamped = Math.max(0, Math.min(last, to));
      // The row's node moves in the DOM, which drops focus; it is given back after render.
      focusAfter.current = id;
      setLifted({ ...lifted, to: clamped });
      setAnnouncement(`${nameOf(id, lifted.from)}: vị trí ${clamped + 1} trên ${ids.length}.`);
    };
    switch (event.key) {
      case 'ArrowUp':
      case 'ArrowLeft':
        moveTo(lifted.to - 1);
        break;
      case 'ArrowDown':
      case 'ArrowRight':
        moveTo(lifted.to + 1);
        break;
      case 'Home':
        moveTo(0);
        break;
      case 'End':
        moveTo(last);
        break;
      case ' ':
      case 'Enter':
        event.preventDefault();
        setLifted(null);
        setAnnouncement(
          lifted.to === lifted.from
            ? `Đã thả ${nameOf(id, lifted.from)}, thứ tự không đổi.`
            : `Đã thả ${nameOf(id, lifted.from)} vào vị trí ${lifted.to + 1} trên ${ids.length}.`,
        );
        focusAfter.current = id;
        commit(lifted.from, lifted.to);
        break;
      case 'Escape':
        event.preventDefault();
        event.stopPropagation();
        setLifted(null);
        setAnnouncement(`Đã huỷ di chuyển ${nameOf(id, lifted.from)}, vị trí ${lifted.from + 1}.`);
        break;
      default:
    }
  };

  const registerRow = (id: string, node: HTMLElement | null) => {
    if (node) rowRefs.current.set(id, node);
    else rowRefs.current.delete(id);
  };

  const onGripBlur = (id: string) => {
    // A blur caused by the row's own move in the DOM is not the user leaving.
    if (lifted?.id === id && focusAfter.current !== id) {
      setLifted(null);
      setAnnouncement(`Đã huỷ di chuyển ${nameOf(id, lifted.from)}.`);
    }
  };

  // While lifted by keyboard the rows render in the prospective order.
  const shown = lifted ? moveId(ids, lifted.from, lifted.to) : ids;
  const byId = new Map(items.map((item) => [item.id, item]));

  return (
    <>
      <ul className={cn('flex flex-col', className)} aria-label={label}>
        {/* The row handlers handed to renderItem touch refs only when events fire. */}
        {/* eslint-disable-next-line react-hooks/refs */}
        {shown.map((id, position) => {
          const item = byId.get(id);
          if (!item) return null;
          const index = ids.indexOf(id);
          const draggingPointer = view?.id === id;
          const draggingKey = lifted?.id === id;
          let style: CSSProperties | undefined;
          if (view) {
            if (draggingPointer) {
              style = {
                transform: `translateY(${view.offset}px)`,
                transition: 'none',
                zIndex: 10,
                position: 'relative',
              };
            } else {
              const shift = rowShift(slots, index, view.from, view.to);
              style = {
                transform: shift ? `translateY(${shift}px)` : undefined,
                transition: reduced ? 'none' : SHIFT_TRANSITION,
              };
            }
          }
          const handleProps: ReorderRowState['handleProps'] = {
            ...(handles ? { [REORDER_HANDLE_ATTR]: '' as const } : {}),
            tabIndex: disabled ? -1 : 0,
            role: 'button',
            ...({ 'data-reorder-grip': '' } as HTMLAttributes<HTMLElement>),
            'aria-roledescription': 'tay nắm kéo thả',
            'aria-label': `Di chuyển ${nameOf(id, index)}`,
            'aria-pressed': draggingKey,
            'aria-disabled': disabled || undefined,
            onKeyDown: (event: KeyboardEvent<HTMLElement>) => onGripKeyDown(event, id),
            onBlur: () => onGripBlur(id),
          };
          return (
            <li
              key={id}
              data-reorder-row=""
              data-dragging={draggingPointer || draggingKey ? '' : undefined}
              ref={(node) => registerRow(id, node)}
              className={cn(
                'select-none',
                (draggingPointer || draggingKey) && 'ring-2 ring-ring rounded-md bg-background',
                rowClassName,
              )}
              style={{ touchAction: 'none', ...style }}
              onPointerDown={(event) => onPointerDown(event, id)}
              onPointerMove={onPointerMove}
              onPointerUp={endPointer}
              onPointerCancel={endPointer}
            >
              {renderItem(item, {
                index: lifted ? position : index,
                dragging: draggingPointer || draggingKey,
                handleProps,
              })}
            </li>
          );
        })}
      </ul>
      <div aria-live="assertive" aria-atomic="true" className="sr-only">
        {announcement}
      </div>
    </>
  );
}
