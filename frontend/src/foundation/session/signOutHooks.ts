// Work that other parts of the page attach to signing out (for instance resetting the
// unread count), run synchronously whenever the session is cleared.

export type SignOutHook = () => void;

const hooks = new Set<SignOutHook>();

/** Registers a hook; the answer unregisters it. */
export function registerSignOutHook(hook: SignOutHook): () => void {
  hooks.add(hook);
  return () => {
    hooks.delete(hook);
  };
}

export function runSignOutHooks(): void {
  for (const hook of [...hooks]) {
    try {
      hook();
    } catch (error) {
      console.warn('[session] sign-out hook failed', error);
    }
  }
}
