// Whether the page runs inside the desktop shell, and the bridge's console voice.

/**
 * True inside the desktop shell: the window holds the shell's injected IPC
 * object, the optional global API object, or the shell flag set to true.
 * Asked afresh on every call.
 */
export function isDesktopShell(): boolean {
  if (typeof window === 'undefined') return false;
  const scope = window as unknown as Record<string, unknown>;
  const isObject = (value: unknown) => typeof value === 'object' && value !== null;
  return isObject(scope.__QUORVEL_IPC__) || isObject(scope.__QUORVEL__) || scope.__QUORVEL_SHELL__ === true;
}

export const BRIDGE_TAG = '[desktopBridge]';

/** A console warning of the bridge: the tag and the text, with the error as a second argument. */
export function warnBridge(text: string, error: unknown): void {
  console.warn(`${BRIDGE_TAG} ${text}`, error);
}

/**
 * Runs one shell operation for a bridge call that answers whether it took effect: false
 * outside the shell, true once the operation succeeded, and false with a warning naming
 * `what` when it failed.
 */
export async function attemptInShell(what: string, operation: () => Promise<unknown>): Promise<boolean> {
  if (!isDesktopShell()) return false;
  try {
    await operation();
    return true;
  } catch (error) {
    warnBridge(`${what} failed`, error);
    return false;
  }
}
