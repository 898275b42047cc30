import { invoke } from './bridge';

// Typed wrappers of the shell's own commands and of its updater and process facilities.

export function setCaptureProtection(enabled: boolean): Promise<void> {
  return invoke('set_capture_protection', { enabled });
}

// Credential vault: a rejection means there is no vault on this machine.
export function storeCredential(email: string, secret: string): Promise<void> {
  return invoke('credential_store', { email, secret });
}

export function readCredential(email: string): Promise<string | null> {
  return invoke<string | null>('credential_read', { email });
}

export function deleteCredential(email: string): Promise<void> {
  return invoke('credential_delete', { email });
}

export interface AvailableUpdate {
  rid: number;
  currentVersion: string;
  version: string;
  date: string | null;
  body: string | null;
  rawJson: Record<string, unknown>;
}

export function checkForUpdate(): Promise<AvailableUpdate | null> {
  return invoke<AvailableUpdate | null>('plugin:updater|check', {});
}

export function downloadAndInstallUpdate(rid: number): Promise<void> {
  return invoke('plugin:updater|download_and_install', { rid });
}

export function restartApp(): Promise<void> {
  return invoke('plugin:process|restart', {});
}
