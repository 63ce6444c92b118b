// The strip above the app shells while an impersonation session lasts.
import { useTranslation } from 'react-i18next';
import { useSessionStore } from '../session/useSessionStore';
import { useEndSession } from './useSignOut';

export function ImpersonationBanner() {
  const { t } = useTranslation();
  const endSession = useEndSession();
  const impersonation = useSessionStore((state) => state.impersonation);
  const user = useSessionStore((state) => state.user);
  if (!impersonation || !user) return null;

  // Some accounts have no e-mail address; the strip, and with it the way out, still shows.
  const who = user.email || user.username || user.id;
  const text = t('impersonation.banner', { email: who });

  return (
    <div
      role="status"
      className="flex w-full shrink-0 items-center gap-3 border-b border-vel-warn/20 bg-vel-warn/10 px-4 py-1.5 text-xs text-vel-warn"
    >
      <p className="min-w-0 flex-1 truncate" title={text}>
        {text}
      </p>
      <button
        type="button"
        onClick={endSession}
        className="shrink-0 font-semibold underline-offset-2 hover:underline focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-vel-warn/40"
      >
        {t('impersonation.exit')}
      </button>
    </div>
  );
}
