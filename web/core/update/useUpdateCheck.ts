import { useEffect } from 'react';
import { isInShell } from '../shell';
import { checkForUpdate, UPDATE_CHECK_INTERVAL_MS } from './updates';

/**
 * Checks for updates at start, every hour, and when the window regains focus at least an
 * hour after the last check. Mounted once by the root; does nothing outside the shell.
 */
export function useUpdateCheck(): void {
  useEffect(() => {
    if (!isInShell()) return;
    let lastCheck = 0;
    const check = () => {
      lastCheck = Date.now();
      void checkForUpdate();
    };
    const onFocus = () => {
      if (Date.now() - lastCheck >= UPDATE_CHECK_INTERVAL_MS) check();
    };
    check();
    const timer = setInterval(check, UPDATE_CHECK_INTERVAL_MS);
    window.addEventListener('focus', onFocus);
    return () => {
      clearInterval(timer);
      window.removeEventListener('focus', onFocus);
    };
  }, []);
}
