// Loading the Google sign-in client script and reaching its page interface.
import { buildSettings } from '../config/buildSettings';

/** Limit on loading the client script. */
export const GSI_LOAD_TIMEOUT_MS = 10000;

export interface GoogleCredentialResponse {
  credential?: string;
}

export interface GoogleIdConfiguration {
  client_id: string;
  callback: (response: GoogleCredentialResponse) => void;
  auto_select: boolean;
  cancel_on_tap_outside: boolean;
}

export interface GoogleButtonOptions {
  type: 'standard';
  theme: 'filled_black';
  size: 'large';
  width: number;
}

/** The part of `google.accounts.id` the page calls. */
export interface GoogleIdentity {
  initialize(configuration: GoogleIdConfiguration): void;
  renderButton(parent: HTMLElement, options: GoogleButtonOptions): void;
}

declare global {
  interface Window {
    google?: { accounts?: { id?: GoogleIdentity } };
  }
}

/** The client's interface once the script has set it up, else null. */
export function googleIdentity(): GoogleIdentity | null {
  return window.google?.accounts?.id ?? null;
}

function findScript(url: string): HTMLScriptElement | null {
  for (const script of Array.from(document.getElementsByTagName('script'))) {
    if (script.getAttribute('src') === url) return script;
  }
  return null;
}

/** Settles with the element's load (ready or not), its error, or the time-out, whichever comes first. */
function awaitScript(script: HTMLScriptElement): Promise<void> {
  return new Promise<void>((resolve, reject) => {
    const settle = (outcome: () => void) => {
      clearTimeout(timer);
      script.removeEventListener('load', onLoad);
      script.removeEventListener('error', onError);
      outcome();
    };
    const onLoad = () =>
      settle(() => (googleIdentity() ? resolve() : reject(new Error('gsi_incomplete'))));
    const onError = () =>
      settle(() => {
        // A script that failed to load never runs; a fresh element lets the next attempt fetch again.
        script.remove();
        reject(new Error('gsi_load_failed'));
      });
    const timer = setTimeout(() => settle(() => reject(new Error('gsi_timeout'))), GSI_LOAD_TIMEOUT_MS);
    script.addEventListener('load', onLoad);
    script.addEventListener('error', onError);
  });
}

let pending: Promise<void> | null = null;

/**
 * Settles once the client is usable; fails with "gsi_timeout", "gsi_load_failed" or
 * "gsi_incomplete". Callers at the same time share one attempt; a failed attempt is
 * forgotten, so the next call starts afresh.
 */
export function loadGoogleIdentityScript(url: string = buildSettings.gisScriptUrl): Promise<void> {
  if (googleIdentity()) return Promise.resolve();
  if (pending) return pending;

  let script = findScript(url);
  if (!script) {
    script = document.createElement('script');
    script.src = url;
    script.async = true;
    script.defer = true;
    document.head.appendChild(script);
  }
  const attempt = awaitScript(script);
  pending = attempt;
  attempt.then(
    () => {
      if (pending === attempt) pending = null;
    },
    () => {
      if (pending === attempt) pending = null;
    },
  );
  return attempt;
}
