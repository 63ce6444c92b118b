// "/impersonate#code=…": turns a one-time code into a session that shows another user's
// workspace. The code leaves the address and the history as soon as it has been read.
import { useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useLocation, useNavigate } from 'react-router';
import { useMountedRef } from '../hooks/viewStay';
import { changeLocale, translate } from '../i18n/i18n';
import { toSessionUser, type AuthResult } from '../session/authSession';
import { useSessionStore } from '../session/useSessionStore';
import { exchangeImpersonationCode } from './authApi';
import { failureText } from './failureText';
import { readImpersonationCode } from './impersonationCode';

const IMPERSONATION_LANDING = '/app/monitors';

/** The exchange started for the code of the opening address; null when it carried none. */
interface Exchange {
  answer: Promise<AuthResult> | null;
}

export function ImpersonatePage() {
  const { t } = useTranslation();
  const location = useLocation();
  const navigate = useNavigate();
  const [error, setError] = useState('');
  // Kept across the effect's second run in development, so the one-time code is spent once.
  const exchange = useRef<Exchange | null>(null);
  const mounted = useMountedRef();

  useEffect(() => {
    if (!exchange.current) {
      const code = readImpersonationCode(location.hash);
      if (location.hash) {
        navigate({ pathname: location.pathname, search: location.search }, { replace: true, state: location.state });
      }
      exchange.current = { answer: code ? exchangeImpersonationCode(code) : null };
    }
    const { answer } = exchange.current;
    if (!answer) {
      setError(translate('impersonation.missingCode'));
      return undefined;
    }

    let live = true;
    // Also over from the commit that draws the next page, before this effect's cleanup runs.
    const active = () => live && mounted.current;
    void (async () => {
      try {
        const result = await answer;
        if (!active()) return;
        const user = toSessionUser(result);
        useSessionStore.getState().setSession(result.access_token, user, { impersonation: true });
        await changeLocale(user.locale);
        if (active()) navigate(IMPERSONATION_LANDING, { replace: true });
      } catch (failure) {
        if (active()) setError(failureText(failure, 'impersonation.failed'));
      }
    })();
    return () => {
      live = false;
    };
    // Runs for the address the page was opened with; the address changes right after.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  return (
    <main tabIndex={-1} className="flex min-h-full items-center justify-center bg-vel-bg px-6 outline-none">
      {error ? (
        <p role="alert" className="text-center text-sm text-vel-danger">
          {error}
        </p>
      ) : (
        <p role="status" className="text-center text-sm text-vel-muted/70">
          {t('impersonation.exchanging')}
        </p>
      )}
    </main>
  );
}
