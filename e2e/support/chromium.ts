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

export function launchChromium(): Promise<Browser> {
  return chromium.launch({
    executablePath: process.env.LUMORA_CHROMIUM ?? '/usr/bin/chromium',
    args: chromiumFlags,
  });
}
