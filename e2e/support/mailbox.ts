// Reading the codes the stand-in service "mails": it keeps every code it sends and serves
// them newest first at /dev/mailbox.

export const mailboxOrigin = 'http://127.0.0.1:3006';

export type MailPurpose = 'sign-in' | 'verify-email' | 'password-reset';

export interface Mail {
  email: string;
  purpose: MailPurpose;
  code: string;
  sentAt: string;
}

export async function readMailbox(email: string, purpose?: MailPurpose): Promise<Mail[]> {
  const query = new URLSearchParams({ email });
  if (purpose) query.set('purpose', purpose);
  const response = await fetch(`${mailboxOrigin}/dev/mailbox?${query}`);
  if (!response.ok) throw new Error(`mailbox of ${email}: ${response.status}`);
  return ((await response.json()) as { data: Mail[] }).data;
}

/** The newest code of that purpose sent to the address; fails when none was sent. */
export async function latestCode(email: string, purpose: MailPurpose): Promise<string> {
  const [newest] = await readMailbox(email, purpose);
  if (!newest) throw new Error(`no ${purpose} code was mailed to ${email}`);
  return newest.code;
}

/** Approves a self-registered account that waits for an administrator. */
export async function approveAccount(email: string): Promise<void> {
  const query = new URLSearchParams({ email });
  const response = await fetch(`${mailboxOrigin}/dev/approve?${query}`, { method: 'POST' });
  if (!response.ok) throw new Error(`approving ${email}: ${response.status}`);
}
