// The base address of every REST request, fixed when the page loads.
import { buildSettings } from '../config/buildSettings';
import { isDesktopShell } from '../desktop/shellPresence';

/**
 * The service the shell talks to when the build gives only a relative base: a relative
 * address would point at the shell's own page scheme and never reach the service.
 */
export const SHELL_DEFAULT_API_BASE_URL = 'http://127.0.0.1:8787/api';

export function isAbsoluteHttpUrl(text: string): boolean {
  return /^https?:\/\//i.test(text);
}

/**
 * The service address that the shell's test build hands the page (its end-to-end tests run their
 * own stand-in on a port chosen at run time); the shipped program hands none.
 */
export function shellGivenApiBaseUrl(inShell: boolean = isDesktopShell()): string | null {
  if (!inShell || typeof window === 'undefined') return null;
  const given = (window as { __QUORVEL_API_BASE__?: unknown }).__QUORVEL_API_BASE__;
  return typeof given === 'string' && isAbsoluteHttpUrl(given) ? given : null;
}

export function resolveApiBaseUrl(
  configured: string = buildSettings.apiBaseUrl,
  inShell: boolean = isDesktopShell(),
): string {
  const chosen = shellGivenApiBaseUrl(inShell) ?? configured;
  const base = chosen.endsWith('/') ? chosen.slice(0, -1) : chosen;
  if (isAbsoluteHttpUrl(base)) return base;
  if (inShell) return SHELL_DEFAULT_API_BASE_URL;
  return base || '/api';
}

export const API_BASE_URL = resolveApiBaseUrl();

/** Scheme, host and port of the API; a relative base is resolved against the page's origin. */
export function getApiOrigin(base: string = API_BASE_URL): string {
  const pageOrigin = typeof window !== 'undefined' ? window.location.origin : 'http://localhost';
  return new URL(base, pageOrigin).origin;
}
