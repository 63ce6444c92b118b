// Creating a monitor from a topic and following its pipeline until it is ready, fails, runs out
// of time or the user leaves early. One run per `start`; each run keeps its own marks, so a run
// that was left or whose owner unmounted can never touch a later one.
import { useCallback, useRef, useState } from 'react';
import { useLatest } from '../../foundation/hooks/useLatest';
import { useViewStay } from '../../foundation/hooks/viewStay';
import type { CreateStatus, CreateStep } from '../api/monitorRecords';
import { createMonitor, fetchCreateStatus } from '../api/monitorsApi';
import { CREATE_DEADLINE_MS, CREATE_POLL_MS, createErrorKey } from './createModel';

export interface CreateFlowState {
  open: boolean;
  topic: string;
  monitorId: string | null;
  /** The service's step as it last answered; absent when it named none. */
  currentStep: CreateStep | string | undefined;
  createStatus: 'idle' | 'processing' | 'ready' | 'failed';
  /** A text key, or null. */
  error: string | null;
  running: boolean;
}

export interface CreateMonitorFlow {
  state: CreateFlowState;
  start: (topic: string) => void;
  dismiss: () => void;
  leaveEarly: () => void;
}

const IDLE: CreateFlowState = {
  open: false,
  topic: '',
  monitorId: null,
  currentStep: 'understand',
  createStatus: 'idle',
  error: null,
  running: false,
};

interface Run {
  leftEarly: boolean;
  /** Ends the run's pending wait at once. */
  wake: () => void;
}

const FINAL = new Set(['ready', 'failed']);

export function useCreateMonitorFlow(onCreated: (monitorId: string) => void, onFailed: () => void): CreateMonitorFlow {
  const [state, setState] = useState<CreateFlowState>(IDLE);
  // The newest state, written together with every change, for the flow's own steps to read.
  const stateRef = useRef(state);
  const callbacks = useLatest({ onCreated, onFailed });
  // The owner's stay: over from the commit that removes it, which also wakes a pending wait.
  const view = useViewStay();
  const currentRun = useRef<Run | null>(null);

  const start = useCallback((topicText: string) => {
    const topic = topicText.trim();
    if (!topic || stateRef.current.running) return;
    const run: Run = { leftEarly: false, wake: () => {} };
    currentRun.current = run;
    const stay = view.current;
    void stay.ended.then(() => run.wake());
    const gone = () => stay.over || run.leftEarly;
    const update = (patch: Partial<CreateFlowState>) => {
      stateRef.current = { ...stateRef.current, ...patch };
      setState(stateRef.current);
    };
    const fail = (error: string) => {
      update({ running: false, createStatus: 'failed', error });
      callbacks.current.onFailed();
    };
    const wait = (ms: number) =>
      new Promise<void>((resolve) => {
        const timer = setTimeout(resolve, ms);
        run.wake = () => {
          clearTimeout(timer);
          resolve();
        };
      });

    update({ ...IDLE, open: true, topic, createStatus: 'processing', running: true });

    void (async () => {
      try {
        const created = await createMonitor({ topic });
        if (gone()) return;
        const monitorId = typeof created?.id === 'string' && created.id !== '' ? created.id : null;
        // Without an id there is nothing to follow; polling would ask about "undefined".
        if (monitorId === null) return fail(createErrorKey(null));
        update({ monitorId, currentStep: created.createStep ?? 'understand' });

        const deadline = Date.now() + CREATE_DEADLINE_MS;
        let final: CreateStatus | null = null;
        while (!gone() && Date.now() < deadline) {
          const status = await fetchCreateStatus(monitorId);
          if (gone()) return;
          update({ currentStep: status.createStep, createStatus: status.createStatus ?? 'processing' });
          if (status.createStatus !== undefined && FINAL.has(status.createStatus)) {
            final = status;
            break;
          }
          await wait(CREATE_POLL_MS);
        }
        if (gone()) return;
        if (!final) return fail(createErrorKey(null));
        update({ running: false });
        if (final.createStatus === 'failed') return fail(createErrorKey(final.createError));
        update({ open: false });
        callbacks.current.onCreated(monitorId);
      } catch (error) {
        if (gone()) return;
        fail(createErrorKey(error instanceof Error ? error.message : null));
      }
    })();
  }, [callbacks, view]);

  const dismiss = useCallback(() => {
    const current = stateRef.current;
    if (current.running && current.createStatus !== 'failed') return;
    stateRef.current = { ...current, open: false, error: null, createStatus: 'idle' };
    setState(stateRef.current);
  }, []);

  const leaveEarly = useCallback(() => {
    const current = stateRef.current;
    const run = currentRun.current;
    if (!current.monitorId || current.createStatus === 'failed' || !run) return;
    run.leftEarly = true;
    run.wake();
    stateRef.current = { ...current, open: false, running: false };
    setState(stateRef.current);
    callbacks.current.onCreated(current.monitorId);
  }, [callbacks]);

  return { state, start, dismiss, leaveEarly };
}
