import { useEffect, useState } from 'react';
import type { AccountCandidate } from '../../core/contract/organizations';
import type { SearchAccounts } from './api';

export const SEARCH_DELAY_MS = 250;

export interface AccountSearchState {
  searching: boolean;
  /** Results for the current text; empty after a failure. */
  results: AccountCandidate[];
}

/**
 * Searches a while after the text last changed; a newer text aborts the search still running,
 * so a slow answer never overwrites the answer to what the user typed since. Mount it with the
 * list that shows the results, so that each opening searches afresh.
 */
export function useAccountSearch(
  search: SearchAccounts,
  text: string,
  minLength = 0,
): AccountSearchState {
  const [answer, setAnswer] = useState<{ text: string; results: AccountCandidate[] } | null>(null);
  const wanted = text.trim();
  const enough = wanted.length >= minLength;

  useEffect(() => {
    if (!enough) return;
    const controller = new AbortController();
    const timer = setTimeout(() => {
      search(wanted, controller.signal).then(
        (results) => {
          if (!controller.signal.aborted) setAnswer({ text: wanted, results });
        },
        () => {
          if (!controller.signal.aborted) setAnswer({ text: wanted, results: [] });
        },
      );
    }, SEARCH_DELAY_MS);
    return () => {
      clearTimeout(timer);
      controller.abort();
    };
  }, [search, wanted, enough]);

  if (!enough) return { searching: false, results: [] };
  if (answer?.text !== wanted) return { searching: true, results: [] };
  return { searching: false, results: answer.results };
}
