import '@testing-library/jest-dom/vitest';
import { cleanup } from '@testing-library/react';
import { afterAll, afterEach, beforeAll } from 'vitest';
import { loadMenuLibrary } from '../core/ui/DropdownMenu';
import { loadToastLibrary } from '../core/ui/Toaster';
import { loadTooltipLibrary } from '../core/ui/Tooltip';
import { server } from './server';

// jsdom has no layout and no pointer capture; Radix's selects, pickers and popups ask for both.
Element.prototype.hasPointerCapture ??= () => false;
Element.prototype.setPointerCapture ??= () => {};
Element.prototype.releasePointerCapture ??= () => {};
Element.prototype.scrollIntoView ??= () => {};
globalThis.ResizeObserver ??= class {
  observe() {}
  unobserve() {}
  disconnect() {}
};

beforeAll(async () => {
  server.listen({ onUnhandledRequest: 'error' });
  // Screens meet menus, tooltips and toasts as they are once their libraries have arrived; how
  // they behave before that is tested on its own.
  await Promise.all([loadMenuLibrary(), loadTooltipLibrary(), loadToastLibrary()]);
});
afterEach(() => {
  server.resetHandlers();
  cleanup();
  window.localStorage.clear();
  delete window.__LUMORA_BRIDGE__;
});
afterAll(() => server.close());
