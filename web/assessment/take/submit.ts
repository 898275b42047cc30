import { isApiError } from '../../core/api';

/** Service answers that mean the attempt is closed already: its result is what is left to show. */
const ALREADY_CLOSED = new Set(['Attempt already submitted', 'Attempt not in progress']);

export type SubmitOutcome =
  /** Submitted now or before: go to the result. */
  | { kind: 'done' }
  /** A normal submit held back because answers are still unsaved. */
  | { kind: 'unsaved' }
  /** The service or the connection failed; worth trying again. */
  | { kind: 'retry'; error: unknown }
  /** The service refused for good. */
  | { kind: 'refused'; error: unknown };

/** Transport failures (no answer at all) and 5xx are passing; other refusals are final. */
export function classifySubmitError(error: unknown): SubmitOutcome {
  if (!isApiError(error)) return { kind: 'retry', error };
  if (ALREADY_CLOSED.has(error.message)) return { kind: 'done' };
  if (error.statusCode === 0 || error.statusCode >= 500) return { kind: 'retry', error };
  return { kind: 'refused', error };
}

export interface SubmitSteps {
  flush: () => Promise<boolean>;
  submit: () => Promise<unknown>;
}

/**
 * Saves what is pending, then submits. A normal submit stops when anything stayed unsaved; at
 * the deadline the submit goes ahead anyway, since the service closes the attempt regardless.
 */
export async function submitAttempt(steps: SubmitSteps, forced: boolean): Promise<SubmitOutcome> {
  const saved = await steps.flush();
  if (!saved && !forced) return { kind: 'unsaved' };
  try {
    await steps.submit();
    return { kind: 'done' };
  } catch (error) {
    return classifySubmitError(error);
  }
}
