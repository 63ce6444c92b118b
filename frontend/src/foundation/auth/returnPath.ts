// Where a sign-in started from the sign-in page asks to return.

/** Without any other request, a sign-in asks for the monitors page. */
export const DEFAULT_RETURN_PATH = '/app/monitors';

/**
 * The router state's `from` (the guarded page that sent the visitor here), else the `from`
 * query parameter (written when a 401 ended the session), else the monitors page.
 */
export function signInReturnPath(state: unknown, search: string): string {
  if (state !== null && typeof state === 'object') {
    const from = (state as { from?: unknown }).from;
    if (typeof from === 'string' && from !== '') return from;
  }
  const fromQuery = new URLSearchParams(search).get('from');
  return fromQuery ? fromQuery : DEFAULT_RETURN_PATH;
}
