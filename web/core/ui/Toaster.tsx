import { createElement, type ComponentProps } from 'react';
import type { toast as SonnerToast } from 'sonner';
import { lazyModule, useArrivedModule } from '../lazyScreen';
import type * as PartsModule from './toasterParts';

// Toasts answer what the user did, never the first paint, so their library is fetched once the
// screen is idle, or at once by the first toast raised before that. A toast raised early gets its
// id at once and is shown, in order with any dismissal, when the library arrives.

type Parts = typeof PartsModule;
type Toast = typeof SonnerToast;
type ToastId = string | number;

const library = lazyModule(() => import('./toasterParts'));

/** Fetches the toast library now (page tests load it up front, as after the first idle). */
export const loadToastLibrary: () => Promise<Parts> = library.load;

/** The page's one toaster: top centre, in the resolved theme. */
export function Toaster(props: ComponentProps<Parts['Toaster']>) {
  const parts = useArrivedModule(library);
  return parts ? createElement(parts.Toaster, props) : null;
}

const waiting: ((toast: Toast) => void)[] = [];
let earlyToasts = 0;

function whenLoaded(call: (toast: Toast) => void): void {
  waiting.push(call);
  if (waiting.length > 1) return;
  // A failed fetch keeps the waiting toasts; the next toast tries again.
  loadToastLibrary().then(
    (parts) => {
      for (const waitingCall of waiting.splice(0)) waitingCall(parts.toast);
    },
    () => undefined,
  );
}

type Kind = 'success' | 'error' | 'info' | 'warning' | 'loading' | 'message';
type Show = (...args: Parameters<Toast>) => ToastId;

function shower(kind: Kind | null): Show {
  const show = (toast: Toast, args: Parameters<Toast>) =>
    kind ? toast[kind](...args) : toast(...args);
  return (...args) => {
    const loaded = library.loaded();
    if (loaded && waiting.length === 0) return show(loaded.toast, args);
    const [message, data] = args;
    const id = data?.id ?? `early-${++earlyToasts}`;
    whenLoaded((toast) => show(toast, [message, { ...data, id }]));
    return id;
  };
}

function dismiss(id?: ToastId): ToastId | undefined {
  const loaded = library.loaded();
  if (loaded && waiting.length === 0) return loaded.toast.dismiss(id);
  whenLoaded((toast) => toast.dismiss(id));
  return id;
}

/** Raises a toast; the same calls as the library's `toast`, usable before it has loaded. */
export const toast = Object.assign(shower(null), {
  success: shower('success'),
  error: shower('error'),
  info: shower('info'),
  warning: shower('warning'),
  loading: shower('loading'),
  message: shower('message'),
  dismiss,
});
