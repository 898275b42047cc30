import { createHash, createPrivateKey, generateKeyPairSync, randomBytes, sign } from 'node:crypto';
import { existsSync } from 'node:fs';
import { link, mkdir, readFile, rename, unlink, writeFile } from 'node:fs/promises';
import { join } from 'node:path';

/**
 * A development signing key in minisign's formats, made at the first start and kept in a
 * git-ignored folder: no secret key is ever committed. Shells trust its public key only when
 * told to (`LUMORA_UPDATE_PUBKEY`, development builds).
 */
export interface DevSigningKey {
  /** Eight random bytes that name the key in signatures. */
  keyId: Buffer;
  privateKeyPem: string;
  /** The minisign public-key file (comment line and key line). */
  publicKeyFile: string;
  /** What the shell's update-pubkey setting takes: the Base64 of the public-key file. */
  publicKeyBase64: string;
}

export function updateKeyPaths(dir: string) {
  return {
    secret: join(dir, 'minisign-secret.json'),
    publicKey: join(dir, 'minisign.pub'),
    setting: join(dir, 'update-pubkey.txt'),
  };
}

// minisign prints key ids as the little-endian 64-bit number.
function keyIdText(keyId: Buffer): string {
  return Buffer.from(keyId).reverse().toString('hex').toUpperCase();
}

function publicKeyFileOf(keyId: Buffer, publicKey: Buffer): string {
  const line = Buffer.concat([Buffer.from('Ed'), keyId, publicKey]).toString('base64');
  return `untrusted comment: minisign public key ${keyIdText(keyId)}\n${line}\n`;
}

function rawPublicKey(privateKeyPem: string): Buffer {
  const jwk = createPrivateKey(privateKeyPem).export({ format: 'jwk' });
  return Buffer.from(jwk.x!, 'base64url');
}

async function readSecret(path: string): Promise<{ keyId: Buffer; privateKeyPem: string }> {
  const stored = JSON.parse(await readFile(path, 'utf8')) as { keyId: string; privateKey: string };
  return { keyId: Buffer.from(stored.keyId, 'hex'), privateKeyPem: stored.privateKey };
}

/**
 * The key in `dir`, made there (with its public files) when missing. Two stand-ins starting at
 * once agree on one key: the secret appears under its name whole (a hard link of a finished file)
 * and only the first link wins.
 */
export async function ensureSigningKey(dir: string): Promise<DevSigningKey> {
  const paths = updateKeyPaths(dir);
  let secret: { keyId: Buffer; privateKeyPem: string };
  if (existsSync(paths.secret)) {
    secret = await readSecret(paths.secret);
  } else {
    await mkdir(dir, { recursive: true });
    const { privateKey } = generateKeyPairSync('ed25519');
    const made = {
      keyId: randomBytes(8),
      privateKeyPem: privateKey.export({ format: 'pem', type: 'pkcs8' }).toString(),
    };
    const staged = `${paths.secret}.${process.pid}-${randomBytes(4).toString('hex')}`;
    const text = JSON.stringify({
      keyId: made.keyId.toString('hex'),
      privateKey: made.privateKeyPem,
    });
    await writeFile(staged, text, { mode: 0o600 });
    try {
      await link(staged, paths.secret);
      secret = made;
    } catch (error) {
      if ((error as NodeJS.ErrnoException).code !== 'EEXIST') throw error;
      secret = await readSecret(paths.secret);
    } finally {
      await unlink(staged);
    }
  }
  const { keyId, privateKeyPem } = secret;
  const publicKeyFile = publicKeyFileOf(keyId, rawPublicKey(privateKeyPem));
  const publicKeyBase64 = Buffer.from(publicKeyFile).toString('base64');
  await writeFileAtomically(paths.publicKey, publicKeyFile);
  await writeFileAtomically(paths.setting, `${publicKeyBase64}\n`);
  return { keyId, privateKeyPem, publicKeyFile, publicKeyBase64 };
}

// A reader never sees half a file while another start rewrites it.
async function writeFileAtomically(path: string, text: string): Promise<void> {
  const staged = `${path}.${process.pid}-${randomBytes(4).toString('hex')}`;
  await writeFile(staged, text);
  await rename(staged, path);
}

/**
 * The minisign signature file of `data` (BLAKE2b-512 prehashed, as minisign makes by default):
 * the signature of the digest, and a global signature over it and the trusted comment.
 */
export function signMinisign(key: DevSigningKey, data: Buffer, trustedComment: string): string {
  const digest = createHash('blake2b512').update(data).digest();
  const signature = sign(null, digest, key.privateKeyPem);
  const global = sign(
    null,
    Buffer.concat([signature, Buffer.from(trustedComment)]),
    key.privateKeyPem,
  );
  return [
    'untrusted comment: signature from the Lumora development key',
    Buffer.concat([Buffer.from('ED'), key.keyId, signature]).toString('base64'),
    `trusted comment: ${trustedComment}`,
    global.toString('base64'),
    '',
  ].join('\n');
}
