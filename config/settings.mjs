// Reads config/settings.json for one profile. Used by the page build, the
// stand-in service and the end-to-end harness; the shell reads the same file
// from CMake.
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { dirname, isAbsolute, join } from 'node:path';

const here = dirname(fileURLToPath(import.meta.url));

/** @returns {'development'|'release'} */
export function currentProfile(env = process.env) {
  return env.LUMORA_PROFILE === 'release' ? 'release' : 'development';
}

/**
 * @param {'development'|'release'} profile
 * @returns {Record<string, string>}
 */
export function loadSettings(profile = currentProfile(), env = process.env) {
  const file = JSON.parse(readFileSync(join(here, 'settings.json'), 'utf8'));
  /** @type {Record<string, string>} */
  const out = {};
  for (const [key, def] of Object.entries(file.settings)) {
    let value = def[profile];
    if (profile === 'development' && def.env && env[def.env] !== undefined) value = env[def.env];
    // File settings: a relative value is taken from the repository root, as the shell build does.
    if (def.file && value && !isAbsolute(value)) value = join(here, '..', value);
    out[key] = value;
  }
  return out;
}
