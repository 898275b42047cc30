import '@testing-library/jest-dom/vitest';
import { cleanup } from '@testing-library/react';
import { afterAll, afterEach, beforeAll } from 'vitest';
import { loadMenuLibrary } from '../core/ui/DropdownMenu';
import { loadToastLibrary } from '../core/ui/Toaster';
import { loadTooltipLibrary } from '../core/ui/Tooltip';
import { server } from './server';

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
