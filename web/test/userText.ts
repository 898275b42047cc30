import { expect } from 'vitest';

/** A word no line can hold: it must wrap inside its box rather than widen it. */
export const LONG_WORD = `Moore${'x'.repeat(240)}`;
/** A name carrying a right-to-left override, which would reorder whatever follows it. */
export const RLO_NAME = '\u202ENguyễn Văn An';

/** The element showing `text` wraps anywhere, as user text does. */
export function expectWraps(element: HTMLElement): void {
  expect(element.closest('.user-text'), element.outerHTML.slice(0, 200)).not.toBeNull();
}

/**
 * The user text in `element` is isolated (a `bdi`, or `dir="auto"` with the isolating class),
 * and the isolation ends before `after`, the page's own text that follows it.
 */
export function expectIsolated(element: HTMLElement, after?: string): void {
  const isolate = element.closest<HTMLElement>('bdi, [dir="auto"].user-text');
  expect(isolate, element.outerHTML.slice(0, 200)).not.toBeNull();
  if (after !== undefined) expect(isolate!.textContent).not.toContain(after);
}
