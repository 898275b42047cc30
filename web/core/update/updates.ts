import { useSyncExternalStore } from 'react';
import {
  checkForUpdate as checkOnShell,
  downloadAndInstallUpdate,
  isInShell,
  restartApp,
  type AvailableUpdate,
} from '../shell';
import { toast } from '../ui/Toaster';

export type { AvailableUpdate };

export const UPDATE_CHECK_INTERVAL_MS = 3_600_000;
/** How long the page waits for download and installation before calling it a failure. */
export const INSTALL_WAIT_MS = 300_000;

// State of this run of the client. A restart (after an install) starts it afresh.
let foundUpdate: AvailableUpdate | null = null;
let pendingCheck: Promise<AvailableUpdate | null> | null = null;
let availableUpdate: AvailableUpdate | null = null;
let lastAnnouncedVersion: string | null = null;
let runningInstall: Promise<void> | null = null;
// Downloads of this run by update handle. A download goes on after the install wait gives up,
// so trying again waits for that same download instead of fetching the installer once more.
const downloads = new Map<number, Promise<void>>();
const listeners = new Set<() => void>();

function subscribe(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/** Makes the update known to the page; the toast appears once per version and run. */
export function announceUpdate(update: AvailableUpdate): void {
  availableUpdate = update;
  for (const listener of [...listeners]) listener();
  if (update.version === lastAnnouncedVersion) return;
  lastAnnouncedVersion = update.version;
  toast.info(`Đã có bản cập nhật ${update.version}`, {
    action: {
      label: 'Cài đặt',
      // The install reports its own failure by toast.
      onClick: () => void installUpdate(update).catch(() => undefined),
    },
  });
}

/** Asks the shell for an update, once per run; later calls only announce what was found. */
export async function checkForUpdate(): Promise<void> {
  if (!isInShell()) return;
  try {
    let update = foundUpdate;
    if (!update) {
      // Two checks at once (a focus right at start) share one request.
      pendingCheck ??= checkOnShell().finally(() => {
        pendingCheck = null;
      });
      update = await pendingCheck;
    }
    if (!update) return;
    foundUpdate = update;
    announceUpdate(update);
  } catch (error) {
    console.error('update check failed', error);
  }
}

function withinInstallWait<T>(work: Promise<T>): Promise<T> {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const outOfTime = new Promise<never>((_, reject) => {
    timer = setTimeout(() => reject(new Error('update download timed out')), INSTALL_WAIT_MS);
  });
  return Promise.race([work, outOfTime]).finally(() => clearTimeout(timer));
}

/**
 * Downloads, installs and restarts. Rejects with "update install failed" when the shell fails
 * or takes longer than the install wait; the download itself is left to finish on its own.
 */
export function installUpdate(update: AvailableUpdate): Promise<void> {
  runningInstall ??= runInstall(update).finally(() => {
    runningInstall = null;
  });
  return runningInstall;
}

function download(update: AvailableUpdate): Promise<void> {
  const running = downloads.get(update.rid);
  if (running) return running;
  const started = downloadAndInstallUpdate(update.rid);
  downloads.set(update.rid, started);
  // A download that failed is started afresh by the next try.
  started.catch(() => {
    if (downloads.get(update.rid) === started) downloads.delete(update.rid);
  });
  return started;
}

async function runInstall(update: AvailableUpdate): Promise<void> {
  const toastId = toast.loading('Đang tải bản cập nhật...');
  try {
    await withinInstallWait(download(update));
  } catch (error) {
    console.error('update install failed', error);
    toast.error('Không tải được bản cập nhật. Thử lại sau.', { id: toastId });
    throw new Error('update install failed', { cause: error });
  }
  toast.success('Cập nhật xong. Khởi động lại ứng dụng...', { id: toastId });
  try {
    await restartApp();
  } catch (error) {
    // Installed; the new version starts with the next launch.
    console.error('restart after update failed', error);
  }
}

/** The update found in this run, or null; follows announcements. */
export function useAvailableUpdate(): AvailableUpdate | null {
  return useSyncExternalStore(subscribe, () => availableUpdate);
}
