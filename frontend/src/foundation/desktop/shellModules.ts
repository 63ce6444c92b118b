// The shell's page modules, each loaded as a script of its own on the first
// desktop operation that needs it, so a page in a browser never fetches them.
// Operations look loaders up here at call time; a failed load fails the
// operation that asked.

export const shellModules = {
  core: () => import('./shell/core'),
  event: () => import('./shell/event'),
  window: () => import('./shell/window'),
  store: () => import('./shell/store'),
  autostart: () => import('./shell/autostart'),
  opener: () => import('./shell/opener'),
  notification: () => import('./shell/notification'),
  updater: () => import('./shell/updater'),
  process: () => import('./shell/process'),
};

/** Runs one of the shell's own commands; rejects with the shell's error text. */
export async function invokeShell<T = unknown>(command: string, args?: Record<string, unknown>): Promise<T> {
  const { invoke } = await shellModules.core();
  return invoke<T>(command, args);
}
