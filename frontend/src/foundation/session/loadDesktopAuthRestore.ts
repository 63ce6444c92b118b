// The desktop boot's entry to the session restore, which lives in a script of its own.

export async function runDesktopAuthRestore(): Promise<boolean> {
  const { restoreDesktopAuthSession } = await import('./restoreDesktopAuthSession');
  return restoreDesktopAuthSession();
}
