import { readJson, removeKey, writeJson } from '../../core/storage';
import { defaultVault, loginKey, type PasswordVault } from './passwordVault';

export const REMEMBERED_LOGINS_KEY = 'lumora.remembered-logins';
export const MAX_REMEMBERED = 5;

export interface RememberedLogin {
  email: string;
  /** Present only when the user asked to keep it; read from the vault, never from storage. */
  password?: string;
}

// Local storage holds the addresses only: anything there is readable by every script of the
// page and sits in clear text on disk.
interface StoredEntry {
  email: string;
}

// Probing with an address nobody owns tells a working vault (null) from a broken one (error).
const PROBE_KEY = 'probe@lumora.invalid';

export class RememberedLogins {
  constructor(
    private readonly vault: PasswordVault | null = defaultVault(),
    private readonly storageKey = REMEMBERED_LOGINS_KEY,
  ) {}

  /** The remembered addresses, newest first. */
  list(): RememberedLogin[] {
    const raw = readJson<unknown>(this.storageKey);
    if (!Array.isArray(raw)) return [];
    return raw
      .slice(0, MAX_REMEMBERED)
      .filter(
        (entry): entry is StoredEntry =>
          typeof entry === 'object' &&
          entry !== null &&
          typeof (entry as { email?: unknown }).email === 'string' &&
          (entry as StoredEntry).email.trim() !== '',
      )
      .map(({ email }) => ({ email }));
  }

  /** The entry of that address with its kept password, if any. A vault failure rejects. */
  async find(email: string): Promise<RememberedLogin | null> {
    const key = loginKey(email);
    const entry = this.list().find((item) => loginKey(item.email) === key);
    if (!entry) return null;
    if (!this.vault) return entry;
    const password = await this.vault.read(key);
    return password ? { email: entry.email, password } : entry;
  }

  /** True when passwords can be kept: inside the shell and with a vault that answers. */
  async canKeepPasswords(): Promise<boolean> {
    if (!this.vault) return false;
    try {
      await this.vault.read(PROBE_KEY);
      return true;
    } catch {
      return false;
    }
  }

  /**
   * Puts the address first and keeps or drops its password. Answers false when the password was
   * to be kept and the vault refused it (a cancelled keyring prompt, a locked keyring): the user
   * must be told, or they would count on a password that is not there.
   */
  async remember(email: string, password: string, keepPassword: boolean): Promise<boolean> {
    const trimmed = email.trim();
    const key = loginKey(trimmed);
    if (key === '') return !keepPassword;
    const previous = this.list();
    const next = [{ email: trimmed }, ...previous.filter((item) => loginKey(item.email) !== key)];
    const kept = next.slice(0, MAX_REMEMBERED);
    this.write(kept);

    const dropped = next.slice(MAX_REMEMBERED).map((item) => loginKey(item.email));
    const forgotten = keepPassword ? dropped : [key, ...dropped];
    await Promise.all(forgotten.map((gone) => this.deleteSecret(gone)));
    if (!keepPassword) return true;
    if (!this.vault || password === '') return false;
    try {
      await this.vault.store(key, password);
      return true;
    } catch {
      // Nothing kept is better than a half-kept secret; the address stays remembered.
      await this.deleteSecret(key);
      return false;
    }
  }

  async forget(email: string): Promise<void> {
    const key = loginKey(email);
    const rest = this.list().filter((item) => loginKey(item.email) !== key);
    if (rest.length === 0) removeKey(this.storageKey);
    else this.write(rest);
    await this.deleteSecret(key);
  }

  private write(entries: StoredEntry[]): void {
    try {
      writeJson(this.storageKey, entries);
    } catch {
      // Storage full or unavailable: the list is a convenience, sign-in goes on without it.
    }
  }

  private async deleteSecret(key: string): Promise<void> {
    if (!this.vault) return;
    try {
      await this.vault.delete(key);
    } catch {
      // Best effort: an unreachable vault is reported by canKeepPasswords, not here.
    }
  }
}
