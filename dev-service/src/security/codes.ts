import type { Clock } from '../clock.js';
import { normalizeEmail } from '../store/database.js';
import type { CodePurpose } from '../store/types.js';
import { digest, sameDigest, sixDigitCode } from './tokens.js';

interface Challenge {
  codeDigest: string;
  expiresAt: number;
  wrongAttempts: number;
  lastResendAt: number | null;
}

export interface CodePolicy {
  ttlSeconds: number;
  maxAttempts: number;
  resendCooldownSeconds: number;
}

export type CheckResult = 'ok' | 'invalid';
export type ResendResult = { kind: 'sent'; code: string } | { kind: 'cooldown' } | { kind: 'none' };

/**
 * One live e-mailed code per address and purpose. Only its digest is kept;
 * a code dies when used, when it expires, or after too many wrong entries.
 */
export class CodeBook {
  private readonly challenges = new Map<string, Challenge>();

  constructor(
    private readonly clock: Clock,
    private readonly policy: CodePolicy,
  ) {}

  private key(purpose: CodePurpose, email: string): string {
    return `${purpose}:${normalizeEmail(email)}`;
  }

  /** Starts a new challenge (replacing any earlier one) and returns its code for mailing. */
  issue(purpose: CodePurpose, email: string): string {
    const code = sixDigitCode();
    const previous = this.challenges.get(this.key(purpose, email));
    this.challenges.set(this.key(purpose, email), {
      codeDigest: digest(code),
      expiresAt: this.clock.now() + this.policy.ttlSeconds * 1000,
      wrongAttempts: 0,
      lastResendAt: previous?.lastResendAt ?? null,
    });
    return code;
  }

  /**
   * Sends a fresh code only for an address that already has a challenge
   * (that is, one that passed the password step), or, with `startIfNone`,
   * for one the caller has vouched for; asking again too soon is refused.
   */
  resend(purpose: CodePurpose, email: string, startIfNone = false): ResendResult {
    const key = this.key(purpose, email);
    const challenge = this.challenges.get(key);
    if (!challenge && !startIfNone) return { kind: 'none' };
    const now = this.clock.now();
    if (
      challenge &&
      challenge.lastResendAt !== null &&
      now - challenge.lastResendAt < this.policy.resendCooldownSeconds * 1000
    ) {
      return { kind: 'cooldown' };
    }
    const code = this.issue(purpose, email);
    this.challenges.get(key)!.lastResendAt = now;
    return { kind: 'sent', code };
  }

  check(purpose: CodePurpose, email: string, code: string): CheckResult {
    const key = this.key(purpose, email);
    const challenge = this.challenges.get(key);
    if (!challenge || challenge.wrongAttempts >= this.policy.maxAttempts) return 'invalid';
    if (this.clock.now() >= challenge.expiresAt) {
      this.challenges.delete(key);
      return 'invalid';
    }
    if (!sameDigest(code, challenge.codeDigest)) {
      challenge.wrongAttempts += 1;
      if (challenge.wrongAttempts >= this.policy.maxAttempts) this.challenges.delete(key);
      return 'invalid';
    }
    this.challenges.delete(key);
    return 'ok';
  }
}

/**
 * Pace of requests that must not tell known addresses from unknown ones
 * (password recovery): the same rule applies to every address, account or
 * not. A first request opens a window as long as a code lives; one repeat is
 * admitted at once, later repeats only after the cooldown since the last.
 */
export class RequestPace {
  private readonly windows = new Map<string, { openedAt: number; lastRepeatAt: number | null }>();

  constructor(
    private readonly clock: Clock,
    private readonly policy: CodePolicy,
  ) {}

  admit(email: string): boolean {
    const key = normalizeEmail(email);
    const now = this.clock.now();
    const window = this.windows.get(key);
    if (!window || now - window.openedAt >= this.policy.ttlSeconds * 1000) {
      this.prune(now);
      this.windows.set(key, { openedAt: now, lastRepeatAt: null });
      return true;
    }
    if (
      window.lastRepeatAt !== null &&
      now - window.lastRepeatAt < this.policy.resendCooldownSeconds * 1000
    ) {
      return false;
    }
    window.lastRepeatAt = now;
    return true;
  }

  private prune(now: number): void {
    for (const [key, window] of this.windows)
      if (now - window.openedAt >= this.policy.ttlSeconds * 1000) this.windows.delete(key);
  }
}
