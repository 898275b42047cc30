// Build settings the page may know about, injected at build time. Nothing secret belongs here.
export interface PageSettings {
  /** Service root including `/api/v1`; every service path is appended to it unchanged. */
  serviceBaseUrl: string;
  /** Host name of the media CDN whose addresses are rewritten to the shell's media scheme. */
  mediaCdnHost: string;
  /** The platform's public web address. */
  webOrigin: string;
  /** Base address of the IP-geolocation service used for the device block. */
  geoBaseUrl: string;
  /** Origin of the outside video service's dashboard (upload links). */
  videoDashboardOrigin: string;
  version: string;
}

declare const __LUMORA_SETTINGS__: PageSettings;

export const settings: Readonly<PageSettings> = Object.freeze({ ...__LUMORA_SETTINGS__ });

export const {
  serviceBaseUrl,
  mediaCdnHost,
  webOrigin,
  geoBaseUrl,
  videoDashboardOrigin,
  version,
} = settings;
