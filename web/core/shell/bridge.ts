// The desktop shell injects one object into the page; its presence is how the page knows
// it runs inside the shell rather than in a plain browser.

export interface NativeBridge {
  invoke(command: string, args?: object): Promise<unknown>;
}

declare global {
  interface Window {
    __LUMORA_BRIDGE__?: NativeBridge;
  }
}

function currentBridge(): NativeBridge | undefined {
  if (typeof window === 'undefined') return undefined;
  const bridge = window.__LUMORA_BRIDGE__;
  return bridge && typeof bridge.invoke === 'function' ? bridge : undefined;
}

export function isInShell(): boolean {
  return currentBridge() !== undefined;
}

/** Calls a native command. Rejects with the shell's error text as an `Error`. */
export async function invoke<T>(command: string, args: object = {}): Promise<T> {
  const bridge = currentBridge();
  if (!bridge) throw new Error(`native command "${command}" needs the desktop shell`);
  try {
    return (await bridge.invoke(command, args)) as T;
  } catch (error) {
    throw error instanceof Error ? error : new Error(String(error));
  }
}
