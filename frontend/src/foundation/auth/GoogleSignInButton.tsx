// Google sign-in: our own button clicks Google's, which is rendered into a hidden host, so the
// screen keeps its look while Google runs its own flow.
import { useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useLatest } from '../hooks/useLatest';
import { useMountedRef, useViewStay } from '../hooks/viewStay';
import { buildSettings } from '../config/buildSettings';
import { translate } from '../i18n/i18n';
import { busyControlProps } from '../ui/busyControl';
import { joinClassNames } from '../ui/mergeClassNames';
import { loginWithGoogle } from './authApi';
import { ErrorBox, authFocusClassName } from './authControls';
import { markChooserUnderway } from './chooserUnderway';
import { useSignIn } from './completeSignIn';
import { failureText } from './failureText';
import { googleIdentity, loadGoogleIdentityScript, type GoogleCredentialResponse } from './googleIdentity';

/** Width of Google's own button. */
const GOOGLE_BUTTON_WIDTH = 280;

/** Google reports nothing when its chooser is dismissed, so the busy state ends on its own. */
const BUSY_AFTER_CLICK_MS = 1500;

export interface GoogleSignInButtonProps {
  /** The return path handed to the landing decision. */
  from?: string;
}

/** The build's Google client id; empty when the build offers no Google sign-in. */
export function googleClientId(): string {
  return buildSettings.googleClientId.trim();
}

/** Rendered only when the build has a Google client id. */
export function GoogleSignInButton({ from }: GoogleSignInButtonProps) {
  const clientId = googleClientId();
  if (!clientId) return null;
  return <GoogleSignIn clientId={clientId} from={from} />;
}

function GoogleMark() {
  return (
    <svg aria-hidden="true" viewBox="0 0 18 18" width="18" height="18" className="shrink-0">
      <path fill="#4285F4" d="M17.64 9.2c0-.64-.06-1.25-.16-1.84H9v3.48h4.84a4.14 4.14 0 0 1-1.8 2.72v2.26h2.92c1.7-1.57 2.68-3.88 2.68-6.62z" />
      <path fill="#34A853" d="M9 18c2.43 0 4.47-.8 5.96-2.18l-2.92-2.26c-.8.54-1.84.86-3.04.86-2.34 0-4.32-1.58-5.03-3.7H.96v2.33A9 9 0 0 0 9 18z" />
      <path fill="#FBBC05" d="M3.97 10.72A5.4 5.4 0 0 1 3.68 9c0-.6.1-1.18.29-1.72V4.95H.96A9 9 0 0 0 0 9c0 1.45.35 2.83.96 4.05l3.01-2.33z" />
      <path fill="#EA4335" d="M9 3.58c1.32 0 2.5.45 3.44 1.35l2.58-2.58A8.97 8.97 0 0 0 9 0 9 9 0 0 0 .96 4.95l3.01 2.33C4.68 5.16 6.66 3.58 9 3.58z" />
    </svg>
  );
}

function GoogleSignIn({ clientId, from }: { clientId: string; from?: string }) {
  const { t } = useTranslation();
  const runSignIn = useSignIn();
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState('');
  const hostRef = useRef<HTMLDivElement>(null);
  const busyRef = useRef(false);
  const initialisedRef = useRef(false);
  const timerRef = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const mounted = useMountedRef();
  const view = useViewStay();
  // Ends the sign-in underway from the press until Google answers or the user is back without an answer.
  const endChooser = useRef<() => void>(() => {});
  // Google calls back long after the click; it must see the current return path and navigation.
  const latest = useLatest({ from, runSignIn });

  useEffect(() => () => clearTimeout(timerRef.current), []);

  function setBusyState(value: boolean) {
    busyRef.current = value;
    setBusy(value);
  }

  function unavailable() {
    endChooser.current();
    setError(translate('auth.googleUnavailable'));
    setBusyState(false);
  }

  async function handleCredential(response: GoogleCredentialResponse | undefined) {
    // Google's flow may end after the user left the sign-in page: nobody is signed in then.
    if (!mounted.current) return;
    const credential = response?.credential;
    if (!credential) {
      endChooser.current();
      setError(translate('auth.googleLoginFailed'));
      setBusyState(false);
      return;
    }
    setError('');
    // The sign-in takes over the underway mark as it starts, so the mark has no gap.
    const signIn = latest.current.runSignIn(() => loginWithGoogle(credential), latest.current.from);
    endChooser.current();
    try {
      await signIn;
    } catch (failure) {
      setError(failureText(failure, 'auth.googleLoginFailed'));
    } finally {
      setBusyState(false);
    }
  }

  async function start() {
    if (busyRef.current) return;
    setError('');
    setBusyState(true);
    // From the press on, the user waits for their own sign-in: no stored session takes its place.
    endChooser.current();
    const end = markChooserUnderway();
    endChooser.current = end;
    void view.current.ended.then(end);
    try {
      await loadGoogleIdentityScript();
    } catch {
      unavailable();
      return;
    }
    const google = googleIdentity();
    const host = hostRef.current;
    if (!google || !host) {
      unavailable();
      return;
    }
    if (!initialisedRef.current) {
      google.initialize({
        client_id: clientId,
        callback: (response) => void handleCredential(response),
        auto_select: false,
        cancel_on_tap_outside: true,
      });
      initialisedRef.current = true;
    }
    if (!host.querySelector('[role="button"]')) {
      host.replaceChildren();
      google.renderButton(host, { type: 'standard', theme: 'filled_black', size: 'large', width: GOOGLE_BUTTON_WIDTH });
    }
    const googleButton = host.querySelector<HTMLElement>('[role="button"]');
    if (!googleButton) {
      unavailable();
      return;
    }
    googleButton.click();
    clearTimeout(timerRef.current);
    timerRef.current = setTimeout(() => setBusyState(false), BUSY_AFTER_CLICK_MS);
  }

  return (
    <div className="flex flex-col gap-3">
      <ErrorBox>{error}</ErrorBox>
      <button
        type="button"
        {...busyControlProps({ busy })}
        // A press while busy is let go by start itself.
        onClick={() => void start()}
        className={joinClassNames(
          'inline-flex h-11 w-full items-center justify-center gap-2.5 rounded-md border border-[#3a2416] bg-[#f7f0e2] px-4 text-sm font-medium text-[#2b1810] transition-colors',
          'enabled:hover:bg-[#f3ead8] disabled:cursor-not-allowed disabled:opacity-60',
          authFocusClassName,
        )}
      >
        <GoogleMark />
        {busy ? t('common.loading') : t('auth.continueWithGoogle')}
      </button>
      <div
        ref={hostRef}
        aria-hidden="true"
        className="pointer-events-none fixed -top-[10000px] -left-[10000px] size-px overflow-hidden opacity-0"
      />
    </div>
  );
}
