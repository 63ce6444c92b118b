// The newcomer's first page: pick a few official monitors to follow, or skip.
import { Check, Loader2 } from 'lucide-react';
import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Navigate, useNavigate } from 'react-router';
import { useMountedRef } from '../../foundation/hooks/viewStay';
import { useSessionStore } from '../../foundation/session/useSessionStore';
import { Button } from '../../foundation/ui/Button';
import { tellLateFailure } from '../../foundation/ui/lateFailure';
import { mergeClassNames } from '../../foundation/ui/mergeClassNames';
import { toast } from '../../foundation/ui/toastStore';
import { fetchOfficialMonitors, subscribeOfficialMonitor } from '../api/monitorsApi';
import type { OfficialMonitor } from '../api/monitorRecords';
import {
  DEFAULT_LANDING_PATH,
  ONBOARDING_DONE_PATH,
  ONBOARDING_PAGE_SIZE,
  askNotificationPermission,
  markOnboardingSkipped,
  rotatingWindow,
} from './landing';
import { catalogueTitle } from './catalogueTitle';
import { subscribeInOrder } from './subscribeInOrder';

function OnboardingEntry({
  monitor,
  selected,
  disabled,
  onToggle,
}: {
  monitor: OfficialMonitor;
  selected: boolean;
  disabled: boolean;
  onToggle: () => void;
}) {
  const title = catalogueTitle(monitor);
  return (
    <button
      type="button"
      aria-pressed={selected}
      disabled={disabled}
      onClick={onToggle}
      className={mergeClassNames(
        'flex w-full items-center gap-3 rounded-md border px-4 py-3 text-left transition-colors disabled:cursor-default',
        selected ? 'border-vel-accent/50 bg-vel-surface' : 'border-vel-border/30 bg-vel-surface/60 enabled:hover:bg-vel-surface',
      )}
    >
      <span
        aria-hidden="true"
        className={mergeClassNames(
          'flex size-5 shrink-0 items-center justify-center rounded-full border',
          selected ? 'border-vel-accent bg-vel-accent text-white' : 'border-vel-border/60',
        )}
      >
        {selected && <Check size={12} strokeWidth={3} />}
      </span>
      <span className={mergeClassNames('text-sm', title.untitled ? 'text-vel-muted' : 'text-vel-text', selected && 'font-semibold')}>
        {title.text}
      </span>
    </button>
  );
}

export function OfficialOnboardingPage() {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const token = useSessionStore((state) => state.token);
  // The catalogue with the session it was loaded for: a new token shows the spinner again.
  const [loaded, setLoaded] = useState<{ token: string; catalogue: OfficialMonitor[] } | null>(null);
  const [offset, setOffset] = useState(0);
  const [selected, setSelected] = useState<string[]>([]);
  const [busy, setBusy] = useState(false);
  const mounted = useMountedRef();
  const loading = !token || loaded?.token !== token;
  const catalogue = loaded?.catalogue ?? [];

  useEffect(() => {
    if (!token) return undefined;
    let live = true;
    fetchOfficialMonitors()
      .then((list) => {
        if (!live || !mounted.current) return;
        if (list.length === 0) {
          navigate(DEFAULT_LANDING_PATH, { replace: true });
          return;
        }
        setLoaded({ token, catalogue: list });
        setOffset(0);
        setSelected(list.slice(0, 2).map((monitor) => monitor.id));
      })
      .catch(() => {
        if (live && mounted.current) navigate(DEFAULT_LANDING_PATH, { replace: true });
      });
    return () => {
      live = false;
    };
  }, [token, navigate, mounted]);

  if (!token) return <Navigate to="/login" replace />;

  const toggle = (id: string) =>
    setSelected((current) => (current.includes(id) ? current.filter((other) => other !== id) : [...current, id]));

  // Answers that arrive after the user left the page move nothing: no navigation. Only when every
  // subscription was refused is that told where the user now is.
  const subscribe = async () => {
    setBusy(true);
    try {
      const outcome = await subscribeInOrder(selected, subscribeOfficialMonitor);
      if (!mounted.current) {
        if (outcome.subscribed === 0) tellLateFailure({ actionKey: 'monitors.official.subscribeFailed', error: outcome.lastFailure });
        return;
      }
      if (outcome.subscribed === 0) {
        toast.error(outcome.lastError ?? t('monitors.official.subscribeFailed'));
        return;
      }
      askNotificationPermission();
      navigate(ONBOARDING_DONE_PATH, { replace: true });
    } finally {
      setBusy(false);
    }
  };

  const skip = async () => {
    if (busy) return;
    await markOnboardingSkipped();
    if (mounted.current) navigate(DEFAULT_LANDING_PATH, { replace: true });
  };

  return (
    <main tabIndex={-1} className="tex-linen flex h-full min-h-screen flex-col outline-none">
      <header className="px-6 pt-12 pb-6 text-center">
        <h1 className="font-serif text-3xl font-semibold tracking-[0.03em] text-vel-text">{t('monitors.official.onboardingTitle')}</h1>
        <p className="mt-2 text-sm text-vel-muted">{t('monitors.official.onboardingSubtitle')}</p>
      </header>
      <div className="min-h-0 flex-1 overflow-y-auto px-6">
        <div className="mx-auto w-full max-w-[36rem]">
          {loading ? (
            <div role="status" aria-busy="true" className="flex justify-center py-10">
              <Loader2 aria-hidden="true" size={24} className="animate-spin text-vel-muted" />
            </div>
          ) : (
            <ul className="space-y-2 pb-4">
              {rotatingWindow(catalogue, offset, ONBOARDING_PAGE_SIZE).map((monitor) => (
                <li key={monitor.id}>
                  {/* Inert while subscribing: what is subscribed is what the screen shows selected. */}
                  <OnboardingEntry
                    monitor={monitor}
                    selected={selected.includes(monitor.id)}
                    disabled={busy}
                    onToggle={() => toggle(monitor.id)}
                  />
                </li>
              ))}
            </ul>
          )}
          {!loading && catalogue.length > ONBOARDING_PAGE_SIZE && (
            <div className="flex justify-center pb-6">
              <Button variant="ghost" size="sm" onClick={() => setOffset((current) => current + ONBOARDING_PAGE_SIZE)}>
                {t('monitors.official.onboardingShuffle')}
              </Button>
            </div>
          )}
        </div>
      </div>
      <footer className="border-t border-vel-border/25 bg-vel-surface/70 px-6 py-4">
        <div className="mx-auto flex w-full max-w-[36rem] items-center gap-3">
          <span className="flex-1 text-sm text-vel-muted">{t('monitors.official.onboardingSelected', { count: selected.length })}</span>
          <Button variant="ghost" disabled={busy} onClick={() => void skip()}>
            {t('monitors.official.onboardingSkip')}
          </Button>
          <Button variant="primary" busy={busy} disabled={selected.length === 0} onClick={() => void subscribe()}>
            {busy && <Loader2 aria-hidden="true" size={14} className="animate-spin" />}
            {t('monitors.official.onboardingContinue')}
          </Button>
        </div>
      </footer>
    </main>
  );
}
