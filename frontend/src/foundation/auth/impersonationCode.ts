/**
 * The exchange code carried in an address's fragment: "#code=X" or a bare "#X", trimmed.
 * Empty when there is none.
 */
export function readImpersonationCode(hash: string = window.location.hash): string {
  const fragment = (hash.startsWith('#') ? hash.slice(1) : hash).trim();
  if (!fragment) return '';
  const params = new URLSearchParams(fragment);
  if (params.has('code')) return (params.get('code') ?? '').trim();
  return fragment;
}
