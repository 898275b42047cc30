import { deleteCredential, isInShell, readCredential, storeCredential } from '../../core/shell';

/** Where remembered passwords live: the operating system's protected per-user storage. */
export interface PasswordVault {
  read(key: string): Promise<string | null>;
  store(key: string, secret: string): Promise<void>;
  delete(key: string): Promise<void>;
}

const shellVault: PasswordVault = {
  read: readCredential,
  store: storeCredential,
  delete: deleteCredential,
};

/** The shell's vault, or null in a plain browser where no password may be kept at all. */
export function defaultVault(): PasswordVault | null {
  return isInShell() ? shellVault : null;
}

/** Vault entries are keyed by the address as the user would recognise it, whatever its case. */
export function loginKey(email: string): string {
  return email.trim().toLowerCase();
}
