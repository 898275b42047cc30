// Debian's Chromium driven by playwright-core. The flags keep it from reaching
// for the network at start (this machine has none beyond loopback).
import { chromium, type Browser } from 'playwright-core';

export const chromiumFlags = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

/** Sends the media CDN's host name to the stand-in's local HTTPS CDN. */
export const mediaCdnResolverRule =
  '--host-resolver-rules=MAP media.lumora.localhost:443 127.0.0.1:3443';

export interface ChromiumOptions {
  /** Flags added to the fixed ones, e.g. `mediaCdnResolverRule`. */
  args?: string[];
}

export function launchChromium(options: ChromiumOptions = {}): Promise<Browser> {
  return chromium.launch({
    executablePath: process.env.LUMORA_CHROMIUM ?? '/usr/bin/chromium',
    args: [...chromiumFlags, ...(options.args ?? [])],
  });
}
