// Runs in Node at build time only: picks the settings the page may see.
// The update key and endpoint, dev-only proxy targets and CA files stay out of the bundle.
import { loadSettings } from '../../config/settings.mjs';
import type { PageSettings } from '../core/settings';

export const PAGE_SETTING_NAMES = [
  'serviceBaseUrl',
  'mediaCdnHost',
  'webOrigin',
  'geoBaseUrl',
  'videoDashboardOrigin',
  'version',
] as const satisfies readonly (keyof PageSettings)[];

export function pageSettings(all: Record<string, string> = loadSettings()): PageSettings {
  const out = {} as PageSettings;
  for (const name of PAGE_SETTING_NAMES) {
    const value = all[name];
    if (typeof value !== 'string') throw new Error(`build setting "${name}" is missing`);
    out[name] = value;
  }
  return out;
}
