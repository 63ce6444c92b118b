// One monitor's settings: topic scope on one tab, sensitivity and wake strategy on the other, the
// push switches above them, and one Save for the edits of both tabs.
import { useLayoutEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Link, useNavigate, useSearchParams } from 'react-router';
import { useAppTopBar } from '../../foundation/frame/appTopBar';
import { leaveFreely, useLeaveGuard } from '../../foundation/frame/useLeaveGuard';
import { monitorPath } from '../../foundation/frame/monitorPaths';
import { BoardPanel } from '../../foundation/ui/BoardPanel';
import { Button } from '../../foundation/ui/Button';
import { handFocusOn } from '../../foundation/ui/focusedElement';
import { mergeClassNames } from '../../foundation/ui/mergeClassNames';
import { useRetryFocus } from '../../foundation/ui/retryFocus';
import { SegmentedControl } from '../../foundation/ui/SegmentedControl';
import { MonitorQualityFeedbackDialog } from '../feedback/MonitorQualityFeedbackDialog';
import type { FeedbackInit } from '../feedback/feedbackRules';
import { JudgeEditor } from './JudgeEditor';
import { PushPreferencePanel } from './PushPreferencePanel';
import { SensitivityEditor } from './SensitivityEditor';
import { SettingsFooter } from './SettingsFooter';
import { SettingsHelpDialog } from './SettingsHelpDialog';
import { pickWakeMoment, settingsStatus, settingsTabFromQuery, type SettingsTab } from './settingsRules';
import { TopicScopeEditor } from './TopicScopeEditor';
import { useMonitorSettings } from './useMonitorSettings';

const MANAGE_PATH = '/app/monitors/manage';

function DirtyTabLabel({ label, dirty }: { label: string; dirty: boolean }) {
  return (
    <span className="inline-flex items-center gap-1.5">
      {label}
      {dirty && <span data-dirty-dot="" aria-hidden="true" className="size-1.5 rounded-full bg-vel-accent" />}
    </span>
  );
}

export function MonitorSettingsPage({ monitorId }: { monitorId: string }) {
  const { t, i18n } = useTranslation();
  const navigate = useNavigate();
  const settings = useMonitorSettings(monitorId);
  const { monitor, official, loading, dirty } = settings;
  // Any way out with unsaved edits asks first; Save and Cancel (which discards) do not. Edits on
  // their way to the service are being saved, not lost (the editors take nothing new meanwhile):
  // the user goes where they clicked, and a refusal that comes after is told there as a toast.
  useLeaveGuard(settings.anyDirty && !settings.saving, () => ({
    title: t('monitors.settingsLeave.title'),
    description: t('monitors.settingsLeave.desc'),
    confirmText: t('monitors.settingsLeave.leave'),
    cancelText: t('monitors.settingsLeave.stay'),
    danger: true,
  }));
  const [searchParams, setSearchParams] = useSearchParams();
  const tab = settingsTabFromQuery(searchParams.get('tab'));
  const [help, setHelp] = useState<{ open: boolean; section: SettingsTab }>({ open: false, section: 'scope' });
  const [feedback, setFeedback] = useState<FeedbackInit | null>(null);
  const leave = () => leaveFreely(() => void navigate(monitorPath(monitorId)));
  const title = monitor?.title || t('monitors.settings');

  // Retry after a failed load goes with the message it sits beside: the editors' place, "Loading…"
  // and then the editors, holds the keyboard.
  const { view: editorsPlace, press: retryPress, watch: retryWatch } = useRetryFocus<HTMLDivElement>();

  // A failed Save reloads the monitor, which takes the footer away with Save in it, and the page
  // comes back clean, Save disabled: the keyboard, fallen to the page body, goes to the message,
  // as it does from the editors' place after a Retry that failed again. A failure met on a control
  // that kept the focus (a busy switch or reset) leaves it there.
  const errorLine = useRef<HTMLParagraphElement>(null);
  useLayoutEffect(() => {
    const place = editorsPlace.current;
    if (settings.error) handFocusOn(place && document.activeElement === place ? place : null, errorLine.current);
  }, [settings.error, editorsPlace]);

  useAppTopBar(
    () => (
      <div className="flex flex-col">
        <nav className="flex items-center gap-1 text-xs text-vel-muted">
          <Link to={MANAGE_PATH}>{t('monitors.manage')}</Link>
          <span aria-hidden="true">/</span>
          <Link to={monitorPath(monitorId)}>{monitor?.title || t('monitors.timeline')}</Link>
          <span aria-hidden="true">/</span>
          <span>{t('monitors.settings')}</span>
        </nav>
        <span className="font-serif text-base font-semibold text-vel-text">{title}</span>
      </div>
    ),
    [t, monitorId, monitor?.title, title],
  );

  const chooseTab = (next: SettingsTab) =>
    setSearchParams(
      (current) => {
        const params = new URLSearchParams(current);
        if (next === 'scope') params.delete('tab');
        else params.set('tab', 'match');
        return params;
      },
      { replace: true },
    );

  const openHelp = (section: SettingsTab) => setHelp({ open: true, section });
  const pushOn = official ? monitor?.subscriptionPushOnDevelopmentUpdate === true : monitor?.pushOnDevelopmentUpdate === true;
  const status = monitor
    ? settingsStatus(official, dirty, settings.saved.sensitivity, settings.edited.sensitivity, t)
    : null;

  const body =
    tab === 'scope' ? (
      <TopicScopeEditor
        scope={settings.edited.scope}
        disabled={official}
        locked={settings.saving}
        onChange={settings.setScope}
        onHelp={() => openHelp('scope')}
      />
    ) : (
      <div className="flex flex-col gap-8">
        <SensitivityEditor
          value={settings.edited.sensitivity}
          fallback={settings.defaultMinCosine}
          disabled={official}
          locked={settings.saving}
          onChange={settings.setSensitivity}
          onHelp={() => openHelp('match')}
        />
        <JudgeEditor
          prompt={settings.edited.judge.criteriaPrompt}
          defaultPrompt={monitor?.criteriaPromptDefault ?? ''}
          wakeMoment={pickWakeMoment(monitor, i18n.language)}
          disabled={official}
          locked={settings.saving}
          resettingJudge={settings.resetting.judge}
          resettingPrompt={settings.resetting.prompt}
          onPromptChange={settings.setPrompt}
          onResetJudge={() => void settings.resetJudge()}
          onResetPrompt={() => void settings.resetPrompt()}
          onHelp={() => openHelp('match')}
        />
      </div>
    );

  return (
    // The tab's body scrolls between the fixed top and the footer, so Save stays in reach.
    <div className="flex h-full min-h-0 flex-col">
      <BoardPanel
        variant="plain"
        headerTitle={title}
        headerExtra={
          <Button variant="outline" size="xs" onClick={() => openHelp(tab)}>
            {t('monitors.settingsHelp.action')}
          </Button>
        }
        className="mx-auto w-full max-w-4xl gap-4"
      >
        <p className="text-sm text-vel-muted">{official ? t('monitors.official.readonlyHint') : t('monitors.settingsDesc')}</p>
        {official && (
          <div className="flex items-center gap-2 rounded-md border border-vel-warn/40 bg-vel-warn/10 px-3 py-2 text-sm text-vel-text">
            <span className="rounded bg-vel-accent px-1.5 py-0.5 text-xs font-semibold text-vel-on-accent">
              {t('monitors.official.badge')}
            </span>
            <span>{t('monitors.official.readonlyHint')}</span>
          </div>
        )}
        {monitor && (
          <PushPreferencePanel
            official={official}
            muted={monitor.subscriptionMuted === true}
            push={pushOn}
            changing={settings.changingPreference}
            onMuteChange={(muted) => void settings.setMute(muted)}
            onPushChange={(on) => void settings.setPush(on)}
          />
        )}
        {settings.error && (
          <div className="flex flex-wrap items-center gap-3">
            <p ref={errorLine} role="alert" tabIndex={-1} className="whitespace-pre-line text-sm text-vel-danger outline-none">
              {settings.error}
            </p>
            {!loading && !monitor && (
              <Button variant="outline" size="xs" onClick={retryPress(() => void settings.reload())} {...retryWatch}>
                {t('workspace.retry')}
              </Button>
            )}
          </div>
        )}
        <div ref={editorsPlace} tabIndex={-1} className="flex min-h-0 flex-1 flex-col gap-4 outline-none">
          {loading ? (
            <p className="text-sm text-vel-muted">{t('common.loading')}</p>
          ) : (
            monitor && (
              <>
                <SegmentedControl
                  size="md"
                  value={tab}
                  onChange={chooseTab}
                  options={[
                    { value: 'scope', label: <DirtyTabLabel label={t('monitors.settingsTab.scope')} dirty={dirty.scope} /> },
                    {
                      value: 'match',
                      label: <DirtyTabLabel label={t('monitors.settingsTab.match')} dirty={dirty.sensitivity || dirty.judge} />,
                    },
                  ]}
                />
                <div
                  data-testid="settings-body"
                  aria-disabled={official || undefined}
                  className={mergeClassNames('min-h-0 flex-1 overflow-y-auto py-2', official && 'pointer-events-none opacity-80')}
                >
                  {body}
                </div>
              </>
            )
          )}
        </div>
        {!loading && (
          <SettingsFooter
            status={status}
            official={official}
            canSave={monitor !== null && !official}
            saveDisabled={settings.saving || !settings.anyDirty}
            saving={settings.saving}
            cancelDisabled={settings.saving || settings.preferenceBusy}
            onFeedback={() =>
              setFeedback({ monitorId, subjectType: 'monitor_overall', sourceSurface: 'monitor_settings', recentHours: 2160 })
            }
            onCancel={leave}
            onSave={() => void settings.save()}
          />
        )}
      </BoardPanel>
      <SettingsHelpDialog open={help.open} section={help.section} onClose={() => setHelp((shown) => ({ ...shown, open: false }))} />
      <MonitorQualityFeedbackDialog open={feedback !== null} init={feedback} onClose={() => setFeedback(null)} />
    </div>
  );
}
