// The state of one monitor's settings page: the loaded monitor, each edited value beside its last
// saved copy, and the load, save, reset and preference actions. Nothing outlives the page.
import { useCallback, useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useNavigate } from 'react-router';
import { overSent } from '../../foundation/api/answerShape';
import { ApiError } from '../../foundation/api/apiEnvelope';
import { monitorPath } from '../../foundation/frame/monitorPaths';
import { leaveFreely } from '../../foundation/frame/useLeaveGuard';
import { useMountedRef } from '../../foundation/hooks/viewStay';
import { useInitConfigStore } from '../../foundation/serviceConfig/initConfig';
import { tellLateFailure } from '../../foundation/ui/lateFailure';
import {
  CRITERIA_PROMPT_MAX,
  DEFAULT_JUDGE_CONFIG,
  isSameJudgeConfig,
  normalizeJudgeConfig,
  type JudgeConfig,
} from '../../foundation/serviceConfig/judgeConfig';
import { cutText } from '../../foundation/text/cutText';
import type { Monitor } from '../api/monitorRecords';
import {
  fetchMonitor,
  isOfficialForkRequired,
  resetCriteriaPrompt,
  resetJudgeConfig,
  updateJudgeConfig,
  updateMonitorSources,
  updatePushPreference,
  updateSubscription,
  updateTopicScope,
} from '../api/monitorsApi';
import { EMPTY_TOPIC_SCOPE, editedTopicScope, isSameTopicScope, normalizeMinCosine, type EditedTopicScope } from './settingsRules';

export interface SettingsValues {
  sensitivity: number;
  scope: EditedTopicScope;
  judge: JudgeConfig;
}

type LoadOutcome = 'loaded' | 'failed' | 'dropped';
type ResetKind = 'judge' | 'prompt';
export type PreferenceKind = 'mute' | 'push';

const initialValues = (sensitivity: number): SettingsValues => ({
  sensitivity,
  scope: editedTopicScope(EMPTY_TOPIC_SCOPE),
  judge: { ...DEFAULT_JUDGE_CONFIG },
});

/** The service's text of an ApiError, else the fallback. */
const apiMessage = (failure: unknown, fallback: string) =>
  failure instanceof ApiError && failure.message ? failure.message : fallback;

export function useMonitorSettings(monitorId: string) {
  const { t, i18n } = useTranslation();
  const navigate = useNavigate();
  const defaultMinCosine = useInitConfigStore((state) => state.defaultMinCosine());
  const language = i18n.language;

  const [monitor, setMonitor] = useState<Monitor | null>(null);
  const [edited, setEdited] = useState<SettingsValues>(() => initialValues(defaultMinCosine));
  const [saved, setSaved] = useState<SettingsValues>(() => initialValues(defaultMinCosine));
  const [loading, setLoading] = useState(true);
  const [saving, setSaving] = useState(false);
  const [resetting, setResetting] = useState<Record<ResetKind, boolean>>({ judge: false, prompt: false });
  // The switch whose change is on its way, if any.
  const [changingPreference, setChangingPreference] = useState<PreferenceKind | null>(null);
  const [error, setError] = useState<string | null>(null);

  // Each load takes the next ticket; only the newest may write. Unmounting takes one too.
  const loadTicket = useRef(0);
  // Shown from the commit that draws the page to the one that removes it, so an answer landing
  // while the next page is already drawn finds the page gone.
  const live = useMountedRef();
  const preferenceRunning = useRef(false);
  // Set from the press of Save to its answer: the editors and the resets take nothing meanwhile, so
  // no edit is left out of the Save, and no reset is undone by the Save's later writes.
  const saveRunning = useRef(false);

  useEffect(
    () => () => {
      loadTicket.current += 1;
    },
    [],
  );

  const settle = useCallback((values: SettingsValues) => {
    setEdited(values);
    setSaved(values);
  }, []);

  // A load starts on mount and again when the default sensitivity or the language changes; the
  // loading state for it is set while rendering, so the effect itself only waits for the service.
  const loadKey = `${defaultMinCosine}|${language}`;
  const [loadStartedFor, setLoadStartedFor] = useState(loadKey);
  if (loadStartedFor !== loadKey) {
    setLoadStartedFor(loadKey);
    setLoading(true);
    setError(null);
  }

  const fetchInto = useCallback(
    async (ticket: number): Promise<LoadOutcome> => {
      try {
        const loaded = await fetchMonitor(monitorId);
        if (ticket !== loadTicket.current) return 'dropped';
        setMonitor(loaded);
        settle({
          sensitivity: normalizeMinCosine(loaded.minCosine, defaultMinCosine),
          scope: editedTopicScope(loaded.topicScope),
          judge: normalizeJudgeConfig(loaded.judge),
        });
        return 'loaded';
      } catch (failure) {
        if (ticket !== loadTicket.current) return 'dropped';
        setError(apiMessage(failure, t('common.loadFailed')));
        setMonitor(null);
        return 'failed';
      } finally {
        if (ticket === loadTicket.current) setLoading(false);
      }
    },
    [monitorId, defaultMinCosine, settle, t],
  );

  const load = useCallback((): Promise<LoadOutcome> => {
    setLoading(true);
    setError(null);
    return fetchInto(++loadTicket.current);
  }, [fetchInto]);

  useEffect(() => {
    void fetchInto(++loadTicket.current);
  }, [fetchInto, loadKey]);

  /** An edit, taken only while no Save is out (the editors look inert then too). */
  const edit = (change: (values: SettingsValues) => SettingsValues) => {
    if (!saveRunning.current) setEdited(change);
  };

  const official = monitor?.isOfficial === true;
  const dirty = {
    sensitivity: edited.sensitivity !== saved.sensitivity,
    scope: !isSameTopicScope(edited.scope, saved.scope),
    judge: !isSameJudgeConfig(edited.judge, saved.judge),
  };
  const anyDirty = dirty.sensitivity || dirty.scope || dirty.judge;

  // The service's refusal to change an official monitor reads the same whichever write met it.
  const writeFailure = (failure: unknown, fallbackKey = 'common.saveFailed') =>
    isOfficialForkRequired(failure) ? t('monitors.official.forkRequired') : apiMessage(failure, t(fallbackKey));

  /** A write refused once the page is gone: a toast names the monitor and the reason. */
  const tellLeftPage = (failure: unknown, actionKey: string, title: string | undefined) =>
    tellLateFailure({
      actionKey,
      subject: title,
      error: isOfficialForkRequired(failure) ? new ApiError(t('monitors.official.forkRequired'), 403) : failure,
    });

  const save = async () => {
    // Without a loaded monitor the editors hold defaults, and saving them would overwrite the service's values.
    if (!monitor || saveRunning.current) return;
    if (official) {
      setError(t('monitors.official.forkRequired'));
      return;
    }
    saveRunning.current = true;
    setSaving(true);
    setError(null);
    let current = monitor;
    try {
      if (dirty.sensitivity) current = await updateMonitorSources(monitorId, { minCosine: edited.sensitivity });
      if (dirty.scope) current = await updateTopicScope(monitorId, edited.scope);
      if (dirty.judge) current = await updateJudgeConfig(monitorId, edited.judge);
      if (!live.current) return;
      setMonitor(current);
      settle({
        sensitivity: normalizeMinCosine(
          typeof current.minCosine === 'number' && Number.isFinite(current.minCosine) ? current.minCosine : edited.sensitivity,
          defaultMinCosine,
        ),
        scope: current.topicScope ? editedTopicScope(current.topicScope) : edited.scope,
        judge: normalizeJudgeConfig(current.judge ?? edited.judge),
      });
      // Saved: nothing is left to lose, so no question holds the way out.
      leaveFreely(() => void navigate(monitorPath(monitorId)));
    } catch (failure) {
      // Every edited value goes back to what the service holds; the reload's own failure wins. A
      // page left before the refusal, or during that reload, tells it where the user is now.
      const outcome = live.current ? await load() : 'dropped';
      if (!live.current) tellLeftPage(failure, 'common.saveFailed', monitor.title);
      else if (outcome === 'loaded') setError(writeFailure(failure));
    } finally {
      saveRunning.current = false;
      if (live.current) setSaving(false);
    }
  };

  const reset = async (kind: ResetKind) => {
    if (!monitor || resetting[kind] || saveRunning.current) return;
    if (official) {
      setError(t('monitors.official.forkRequired'));
      return;
    }
    setResetting((flags) => ({ ...flags, [kind]: true }));
    setError(null);
    try {
      const answer = await (kind === 'judge' ? resetJudgeConfig(monitorId) : resetCriteriaPrompt(monitorId));
      if (!live.current) return;
      setMonitor(answer);
      // Only the judge follows the service; unsaved sensitivity and scope edits stay.
      const judge = normalizeJudgeConfig(answer.judge);
      setEdited((values) => ({ ...values, judge }));
      setSaved((values) => ({ ...values, judge }));
    } catch (failure) {
      if (live.current) setError(writeFailure(failure));
      else tellLeftPage(failure, 'common.saveFailed', monitor.title);
    } finally {
      if (live.current) setResetting((flags) => ({ ...flags, [kind]: false }));
    }
  };

  const changePreference = async (kind: PreferenceKind, on: boolean) => {
    if (!monitor || preferenceRunning.current) return;
    if (kind === 'mute' && !official) return;
    preferenceRunning.current = true;
    setChangingPreference(kind);
    setError(null);
    try {
      if (official) {
        const sent = kind === 'mute' ? { muted: on } : { pushOnDevelopmentUpdate: on };
        const answer = overSent(sent, await updateSubscription(monitorId, sent));
        if (!live.current) return;
        setMonitor((shown) =>
          shown && {
            ...shown,
            ...(typeof answer.muted === 'boolean' ? { subscriptionMuted: answer.muted } : {}),
            ...(typeof answer.pushOnDevelopmentUpdate === 'boolean'
              ? { subscriptionPushOnDevelopmentUpdate: answer.pushOnDevelopmentUpdate }
              : {}),
          },
        );
      } else {
        const answer = await updatePushPreference(monitorId, on);
        if (live.current) setMonitor(answer);
      }
    } catch (failure) {
      const failedKey = kind === 'mute' ? 'monitors.official.muteFailed' : 'monitors.pushOnUpdate.saveFailed';
      if (live.current) setError(writeFailure(failure, failedKey));
      else tellLeftPage(failure, failedKey, monitor.title);
    } finally {
      preferenceRunning.current = false;
      if (live.current) setChangingPreference(null);
    }
  };

  return {
    monitor,
    edited,
    saved,
    dirty,
    anyDirty,
    official,
    loading,
    saving,
    resetting,
    preferenceBusy: changingPreference !== null,
    changingPreference,
    error,
    defaultMinCosine,
    reload: load,
    save,
    resetJudge: () => reset('judge'),
    resetPrompt: () => reset('prompt'),
    setMute: (on: boolean) => changePreference('mute', on),
    setPush: (on: boolean) => changePreference('push', on),
    setSensitivity: (sensitivity: number) => edit((values) => ({ ...values, sensitivity })),
    setScope: (scope: EditedTopicScope) => edit((values) => ({ ...values, scope })),
    setPrompt: (text: string) =>
      edit((values) => ({ ...values, judge: { ...values.judge, criteriaPrompt: cutText(text, CRITERIA_PROMPT_MAX) } })),
  };
}
