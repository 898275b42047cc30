// Guard for what may reach the persisted cache: nothing that looks like a credential.

const SECRET_FIELD = /token|password|passwd|secret|otp/i;
// Compact JWS: three base64url parts, the header beginning with '{"' (eyJ).
const JWT = /^eyJ[\w-]+\.[\w-]+\.[\w-]*$/;

const MAX_DEPTH = 64;

/**
 * True when `value` holds a field named like a credential, a string shaped like a bearer token,
 * or one of the `known` secret strings (the tokens of the current session).
 */
export function containsSecret(value: unknown, known: readonly string[] = []): boolean {
  const secrets = new Set(known.filter((s) => s !== ''));
  const seen = new Set<object>();
  const walk = (v: unknown, depth: number): boolean => {
    if (typeof v === 'string') return JWT.test(v) || secrets.has(v);
    if (!v || typeof v !== 'object') return false;
    if (seen.has(v)) return false;
    // A structure this deep is not a service record; refuse it rather than trust it.
    if (depth > MAX_DEPTH) return true;
    seen.add(v);
    if (Array.isArray(v)) return v.some((item) => walk(item, depth + 1));
    for (const [name, item] of Object.entries(v)) {
      if (SECRET_FIELD.test(name)) return true;
      if (walk(item, depth + 1)) return true;
    }
    return false;
  };
  return walk(value, 0);
}
