import { describe, expect, it } from 'vitest';
import type { PasswordVault } from './passwordVault';
import { REMEMBERED_LOGINS_KEY, RememberedLogins } from './rememberedLogins';

function memoryVault(initial: Record<string, string> = {}) {
  const secrets = new Map(Object.entries(initial));
  const vault: PasswordVault = {
    read: async (key) => secrets.get(key) ?? null,
    store: async (key, secret) => void secrets.set(key, secret),
    delete: async (key) => void secrets.delete(key),
  };
  return { vault, secrets };
}

const stored = () => JSON.parse(localStorage.getItem(REMEMBERED_LOGINS_KEY) ?? 'null') as unknown;

describe('remembered logins', () => {
  it('keeps five addresses, newest first, and drops the oldest with its secret', async () => {
    const { vault, secrets } = memoryVault();
    const logins = new RememberedLogins(vault);
    for (const n of [1, 2, 3, 4, 5, 6]) await logins.remember(`u${n}@lumora.vn`, `pw${n}`, true);

    expect(logins.list().map((e) => e.email)).toEqual([
      'u6@lumora.vn',
      'u5@lumora.vn',
      'u4@lumora.vn',
      'u3@lumora.vn',
      'u2@lumora.vn',
    ]);
    expect(secrets.has('u1@lumora.vn')).toBe(false);
    expect([...secrets.keys()].sort()).toEqual(
      ['u2', 'u3', 'u4', 'u5', 'u6'].map((u) => `${u}@lumora.vn`),
    );
  });

  it('moves an address to the front again and replaces its password state', async () => {
    const { vault, secrets } = memoryVault();
    const logins = new RememberedLogins(vault);
    await logins.remember('an@lumora.vn', 'cu', true);
    await logins.remember('binh@lumora.vn', 'b', false);

    await logins.remember(' AN@Lumora.vn ', 'moi', false);
    expect(logins.list()).toEqual([{ email: 'AN@Lumora.vn' }, { email: 'binh@lumora.vn' }]);
    expect(secrets.has('an@lumora.vn')).toBe(false);
    expect(await logins.find('an@lumora.vn')).toEqual({ email: 'AN@Lumora.vn' });

    await logins.remember('binh@lumora.vn', 'b2', true);
    expect(logins.list()[0]).toEqual({ email: 'binh@lumora.vn' });
    expect(await logins.find('BINH@lumora.vn ')).toEqual({
      email: 'binh@lumora.vn',
      password: 'b2',
    });
  });

  it('stores addresses only, never a password', async () => {
    const { vault } = memoryVault();
    await new RememberedLogins(vault).remember('an@lumora.vn', 'bi-mat-123', true);
    expect(stored()).toEqual([{ email: 'an@lumora.vn' }]);
    expect(localStorage.getItem(REMEMBERED_LOGINS_KEY)).not.toContain('bi-mat-123');
  });

  it('forgets an address typed differently, with its secret', async () => {
    const { vault, secrets } = memoryVault();
    const logins = new RememberedLogins(vault);
    await logins.remember('an@lumora.vn', 'pw', true);
    await logins.forget('  An@LUMORA.vn');
    expect(logins.list()).toEqual([]);
    expect(secrets.size).toBe(0);
  });

  it.each([
    ['not JSON', '{oops'],
    ['not a list', '{"email":"an@lumora.vn"}'],
  ])('reads a stored value that is %s as empty', (_name, raw) => {
    localStorage.setItem(REMEMBERED_LOGINS_KEY, raw);
    expect(new RememberedLogins(null).list()).toEqual([]);
  });

  it('skips entries without a text address and reads only the first five', () => {
    localStorage.setItem(
      REMEMBERED_LOGINS_KEY,
      JSON.stringify([
        { email: 'a@x.vn' },
        { email: 42 },
        null,
        'b@x.vn',
        { email: 'c@x.vn', password: 'must-not-be-used' },
        { email: 'too-far@x.vn' },
      ]),
    );
    expect(new RememberedLogins(null).list()).toEqual([{ email: 'a@x.vn' }, { email: 'c@x.vn' }]);
  });

  it('keeps no password without a vault, or when the vault refuses to store, and says so', async () => {
    const noVault = new RememberedLogins(null);
    expect(await noVault.remember('an@lumora.vn', 'pw', true)).toBe(false);
    expect(await noVault.find('an@lumora.vn')).toEqual({ email: 'an@lumora.vn' });

    const { vault, secrets } = memoryVault();
    vault.store = async () => {
      throw new Error('prompt dismissed');
    };
    const refusing = new RememberedLogins(vault);
    expect(await refusing.remember('binh@lumora.vn', 'pw', true)).toBe(false);
    expect(secrets.size).toBe(0);
    expect(refusing.list()[0]).toEqual({ email: 'binh@lumora.vn' });
    // Not asked to keep it: nothing was refused.
    expect(await refusing.remember('binh@lumora.vn', 'pw', false)).toBe(true);
  });
});
