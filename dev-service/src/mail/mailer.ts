import type { Clock } from '../clock.js';
import { normalizeEmail } from '../store/database.js';
import type { CodePurpose } from '../store/types.js';

export interface MailMessage {
  email: string;
  purpose: CodePurpose;
  code: string;
  sentAt: number;
}

const PURPOSE_TEXT: Record<CodePurpose, string> = {
  'sign-in': 'sign-in code',
  'verify-email': 'verification code',
  'password-reset': 'password reset code',
};

/**
 * Stands in for outgoing e-mail: every message is printed as one console
 * line and kept so end-to-end tests can read the code.
 */
export class Mailer {
  private readonly messages: MailMessage[] = [];
  private static readonly KEEP_PER_ADDRESS = 20;

  constructor(
    private readonly clock: Clock,
    private readonly print: (line: string) => void,
  ) {}

  sendCode(purpose: CodePurpose, email: string, code: string): void {
    const address = normalizeEmail(email);
    this.messages.push({ email: address, purpose, code, sentAt: this.clock.now() });
    const mine = this.messages.filter((m) => m.email === address);
    if (mine.length > Mailer.KEEP_PER_ADDRESS)
      this.messages.splice(this.messages.indexOf(mine[0]!), 1);
    this.print(`[mail] ${PURPOSE_TEXT[purpose]} for ${address}: ${code}`);
  }

  /** Newest first. */
  inbox(email: string, purpose?: CodePurpose): MailMessage[] {
    const address = normalizeEmail(email);
    return this.messages
      .filter((m) => m.email === address && (purpose === undefined || m.purpose === purpose))
      .reverse();
  }
}
