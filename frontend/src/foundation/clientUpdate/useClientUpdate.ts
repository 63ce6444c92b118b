// The client update's checks and its download, for the one dialog the root mounts.
import { useEffect, useRef, useState } from 'react';
import { checkDesktopAppUpdate, getDesktopDeviceInfo, quitDesktopApp, relaunchDesktopApp } from '../desktop/appLifecycle';
import { useClientUpdateStore } from '../desktop/clientUpdateStore';
import type { DesktopUpdate } from '../desktop/desktopTypes';
import { isDesktopShell } from '../desktop/shellPresence';
import { translate } from '../i18n/i18n';
import { toast } from '../ui/toastStore';
import { useLatest } from '../hooks/useLatest';
import { fetchClientUpdate, type ClientUpdateInfo } from './clientUpdateApi';
import { DOWNLOAD_NOT_STARTED, nextDownloadProgress } from './downloadProgress';
import { isInstalledUpdate, rememberInstalledUpdate } from './installedUpdate';
import { isClientUpdateSnoozed, snoozeClientUpdate } from './snooze';

/**
 * "installed": the new program is in place but did not start by itself (on
 * Linux installing returns and the page starts the new program); the user
 * quits and starts the client again.
 */
export type ClientUpdatePhase = 'prompt' | 'downloading' | 'installing' | 'installed' | 'failed';

/** The updater is at work: the update cannot be put off, and checks wait. */
export const isWorkingPhase = (phase: ClientUpdatePhase) => phase === 'downloading' || phase === 'installing';

/**
 * The dialog offers the update (prompt, or failed): only then may it be put off, and only then may a
 * check's answer replace it. Not while the updater works, and not once the update is installed.
 */
export const isOfferPhase = (phase: ClientUpdatePhase) => phase === 'prompt' || phase === 'failed';

/** The answer offers an update ("soft") or requires one ("force"); any other status shows nothing. */
export const offersUpdate = (info: ClientUpdateInfo) => info.status === 'soft' || info.status === 'force';

/** Automatic checks on the document becoming visible come at most this often after an answered one. */
export const CLIENT_UPDATE_RECHECK_MS = 600_000;
/** A check the service never answers still ends, so the account page's button comes back. */
export const CLIENT_UPDATE_CHECK_TIMEOUT_MS = 30_000;

interface CheckOptions {
  force: boolean;
  ignoreSnooze: boolean;
  notify: boolean;
}

const START_CHECK: CheckOptions = { force: true, ignoreSnooze: false, notify: false };
const VISIBLE_CHECK: CheckOptions = { force: false, ignoreSnooze: false, notify: false };
const MANUAL_CHECK: CheckOptions = { force: true, ignoreSnooze: true, notify: true };

class CheckTimeout extends Error {}

function withTimeout<T>(work: Promise<T>, ms: number): Promise<T> {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const expired = new Promise<never>((_, reject) => {
    timer = setTimeout(() => reject(new CheckTimeout()), ms);
  });
  return Promise.race([work, expired]).finally(() => clearTimeout(timer));
}

/** The service's answer, or null when the shell cannot name its platform and version. */
async function askService(): Promise<ClientUpdateInfo | null> {
  const device = await getDesktopDeviceInfo();
  if (!device?.platform || !device?.appVersion) return null;
  return fetchClientUpdate(device.platform, device.appVersion);
}

const setBusy = (busy: boolean) => useClientUpdateStore.getState().setBusy(busy);
const showFailure = () => toast.error(translate('clientUpdate.failed'));

/** The shell's own words on why a step failed (its error text), or null. */
function failureReason(error: unknown): string | null {
  const text = typeof error === 'string' ? error : error instanceof Error ? error.message : '';
  return text.trim() || null;
}

export interface ClientUpdateController {
  info: ClientUpdateInfo | null;
  phase: ClientUpdatePhase;
  percent: number | null;
  /** In phase "failed": why, in the shell's words, when it said. */
  reason: string | null;
  later: () => void;
  update: () => void;
  cancel: () => void;
  /** In phase "installed": ends the program, so the user can start the new one. */
  quit: () => void;
}

export function useClientUpdate(): ClientUpdateController {
  const [info, setInfoState] = useState<ClientUpdateInfo | null>(null);
  const [phase, setPhaseState] = useState<ClientUpdatePhase>('prompt');
  const [percent, setPercent] = useState<number | null>(null);
  const [reason, setReason] = useState<string | null>(null);
  const infoRef = useRef<ClientUpdateInfo | null>(null);
  const phaseRef = useRef<ClientUpdatePhase>('prompt');
  const lastAnsweredAt = useRef(0);
  const checking = useRef(false);
  const cancelled = useRef(false);
  const attempt = useRef(0);
  const handle = useRef<DesktopUpdate | null>(null);

  const setInfo = (next: ClientUpdateInfo | null) => {
    infoRef.current = next;
    setInfoState(next);
  };
  const setPhase = (next: ClientUpdatePhase) => {
    phaseRef.current = next;
    setPhaseState(next);
  };

  const check = async (options: CheckOptions) => {
    if (!isDesktopShell() || checking.current) return;
    // Once installed the new version is there: nothing to ask until the client starts again.
    if (!isOfferPhase(phaseRef.current)) return;
    if (!options.force && Date.now() - lastAnsweredAt.current < CLIENT_UPDATE_RECHECK_MS) return;
    checking.current = true;
    setBusy(true);
    try {
      const answer = await withTimeout(askService(), CLIENT_UPDATE_CHECK_TIMEOUT_MS);
      if (!answer) return;
      lastAnsweredAt.current = Date.now();
      // An update started (or installed) while the check was out: what the updater shows stands.
      if (!isOfferPhase(phaseRef.current)) return;
      if (answer.status === 'none') {
        setInfo(null);
        if (options.notify) toast.success(translate('clientUpdate.upToDate'));
      } else if (offersUpdate(answer) && isInstalledUpdate(answer.latestVersion)) {
        // This client installed that version already: it needs a new start, not a second download.
        // Only an offer says so; an answer of any other status shows nothing.
        setPhase('installed');
        setPercent(null);
        setInfo(answer);
      } else if (answer.status === 'soft' && !options.ignoreSnooze && isClientUpdateSnoozed()) {
        setInfo(null);
      } else {
        setPhase('prompt');
        setPercent(null);
        setInfo(answer);
      }
    } catch {
      // Automatic checks stay quiet and try again at the next trigger.
      if (options.notify) showFailure();
    } finally {
      checking.current = false;
      setBusy(false);
    }
  };
  const checkRef = useLatest(check);

  useEffect(() => {
    void checkRef.current(START_CHECK);
    const onVisibility = () => {
      if (document.visibilityState === 'visible') void checkRef.current(VISIBLE_CHECK);
    };
    document.addEventListener('visibilitychange', onVisibility);
    // The account page's button raises the nonce; every new value other than 0 is one manual check.
    const unsubscribe = useClientUpdateStore.subscribe((state, previous) => {
      if (state.checkNonce !== previous.checkNonce && state.checkNonce !== 0) void checkRef.current(MANUAL_CHECK);
    });
    return () => {
      document.removeEventListener('visibilitychange', onVisibility);
      unsubscribe();
    };
  }, [checkRef]);

  const later = () => {
    const shown = infoRef.current;
    if (shown?.status !== 'soft' || !isOfferPhase(phaseRef.current)) return;
    snoozeClientUpdate(shown.softSnoozeHours);
    setInfo(null);
    setPhase('prompt');
  };

  const update = async () => {
    if (!infoRef.current) return;
    const offered = infoRef.current.latestVersion;
    const mine = ++attempt.current;
    // A cancel, or a newer attempt after one, leaves this attempt behind; read after every await.
    const abandoned = () => cancelled.current || attempt.current !== mine;
    cancelled.current = false;
    setPhase('downloading');
    setPercent(null);
    setReason(null);
    setBusy(true);
    let found: DesktopUpdate | null = null;
    try {
      found = await checkDesktopAppUpdate();
      if (abandoned()) {
        await found?.close().catch(() => undefined);
        return;
      }
      if (!found) {
        setPhase('failed');
        showFailure();
        return;
      }
      handle.current = found;
      let progress = DOWNLOAD_NOT_STARTED;
      await found.download((event) => {
        progress = nextDownloadProgress(progress, event);
        if (!abandoned()) setPercent(progress.percent);
      });
      if (abandoned()) {
        await found.close().catch(() => undefined);
        return;
      }
      setPhase('installing');
      await found.install();
      rememberInstalledUpdate(offered || found.version);
      // Where installing returns, the new program starts only through this
      // relaunch; should it fail, the user starts the client again.
      const relaunched = await relaunchDesktopApp().then(
        () => true,
        () => false,
      );
      if (!relaunched) setPhase('installed');
    } catch (error) {
      if (abandoned()) return;
      setReason(failureReason(error));
      setPhase('failed');
      showFailure();
    } finally {
      if (handle.current === found) handle.current = null;
      if (!abandoned()) setBusy(false);
    }
  };

  const cancel = () => {
    if (infoRef.current?.status !== 'soft' || phaseRef.current !== 'downloading') return;
    cancelled.current = true;
    void handle.current?.close().catch(() => undefined);
    handle.current = null;
    setPercent(null);
    setPhase('prompt');
    setBusy(false);
  };

  const quit = () => {
    if (phaseRef.current !== 'installed') return;
    void quitDesktopApp().catch(() => undefined);
  };

  return { info, phase, percent, reason, later, update: () => void update(), cancel, quit };
}
