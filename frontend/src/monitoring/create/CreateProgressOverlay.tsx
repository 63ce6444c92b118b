import { Paperclip } from 'lucide-react';
import { useEffect, useId, useRef, useState } from 'react';
import { createPortal } from 'react-dom';
import { useTranslation } from 'react-i18next';
import { Button } from '../../foundation/ui/Button';
import { DIALOG_PANEL, DialogBody } from '../../foundation/ui/DialogBody';
import { mergeClassNames } from '../../foundation/ui/mergeClassNames';
import { OVERLAY_LAYER } from '../../foundation/ui/overlayLayers';
import { useFocusLayer } from '../../foundation/ui/useFocusLayer';
import {
  CREATE_PHASE_HINT_KEYS,
  CREATE_PHASE_LABEL_KEYS,
  CREATE_PHASES,
  createPhaseOfStep,
  isPastDescribe,
  LEAVE_EARLY_DELAY_MS,
} from './createModel';
import type { CreateFlowState } from './useCreateMonitorFlow';

export interface CreateProgressOverlayProps {
  state: CreateFlowState;
  onDismiss: () => void;
  onLeaveEarly: () => void;
}

/**
 * True once the same monitor has been processing in the open overlay for a while, so the user may
 * go on without waiting. A change of monitor or status starts the wait again.
 */
function useWaitedLongEnough(waiting: boolean, monitorId: string | null, status: string): boolean {
  const key = waiting ? `${monitorId}\u0000${status}` : null;
  const [waitedFor, setWaitedFor] = useState<string | null>(null);
  useEffect(() => {
    if (key === null) return undefined;
    const timer = setTimeout(() => setWaitedFor(key), LEAVE_EARLY_DELAY_MS);
    return () => clearTimeout(timer);
  }, [key]);
  return key !== null && waitedFor === key;
}

export function CreateProgressOverlay({ state, onDismiss, onLeaveEarly }: CreateProgressOverlayProps) {
  const waiting = state.open && state.monitorId !== null && state.createStatus === 'processing';
  const waited = useWaitedLongEnough(waiting, state.monitorId, state.createStatus);
  if (!state.open) return null;
  const failed = state.createStatus === 'failed';
  const done = state.currentStep === 'done';
  const canLeave = (isPastDescribe(state.currentStep) || waited) && state.monitorId !== null && !done && !failed;
  return createPortal(
    <CreateProgressPanel state={state} failed={failed} done={done} canLeave={canLeave} onDismiss={onDismiss} onLeaveEarly={onLeaveEarly} />,
    document.body,
  );
}

interface CreateProgressPanelProps extends CreateProgressOverlayProps {
  failed: boolean;
  done: boolean;
  canLeave: boolean;
}

type PhaseMark = 'active' | 'complete' | 'pending';

const DOT: Record<PhaseMark, string> = {
  active: 'bg-vel-danger',
  complete: 'bg-vel-accent',
  pending: 'bg-vel-surface-high',
};

function CreateProgressPanel({ state, failed, done, canLeave, onDismiss, onLeaveEarly }: CreateProgressPanelProps) {
  const { t } = useTranslation();
  const headingId = useId();
  const panelRef = useRef<HTMLDivElement>(null);
  // No Escape: the overlay closes through its own buttons once the creation allows it.
  useFocusLayer(panelRef, true);
  const current = CREATE_PHASES.indexOf(createPhaseOfStep(state.currentStep));
  const markOf = (index: number): PhaseMark => {
    if (failed) return 'pending';
    if (done) return 'complete';
    if (index === current) return 'active';
    return index < current ? 'complete' : 'pending';
  };
  const statusKey = failed ? 'monitors.createFailed' : done ? 'monitors.createProgress.done' : 'monitors.createProgress.title';

  return (
    <div className={mergeClassNames('fixed inset-0 flex items-center justify-center bg-black/45 p-4', OVERLAY_LAYER.confirm)}>
      <div ref={panelRef} role="dialog" aria-modal="true" aria-labelledby={headingId} tabIndex={-1} className={`tex-paper terminal-panel desk-shadow relative outline-none w-full max-w-[42rem] px-6 pt-8 pb-6 md:px-10 ${DIALOG_PANEL}`}>
        <Paperclip aria-hidden="true" size={26} className="absolute -top-3 left-8 text-[#6a5848]" />
        {/* A long topic scrolls here; Close, the only way out of a failure, stays on screen. */}
        <DialogBody>
          <p className="text-[11px] font-semibold tracking-[0.2em] text-vel-muted/70 uppercase">{t(statusKey)}</p>
          <h2 id={headingId} className="mt-2 font-serif text-2xl font-semibold text-vel-text">
            {state.topic.trim() || '...'}
          </h2>
          {failed && state.error && (
            <p role="alert" className="mt-3 text-sm text-vel-danger">
              {t(state.error)}
            </p>
          )}
          <ol className="relative mt-6 space-y-5 before:absolute before:top-2 before:bottom-2 before:left-[5px] before:border-l before:border-dashed before:border-vel-border/35">
            {CREATE_PHASES.map((phase, index) => {
              const mark = markOf(index);
              return (
                <li key={phase} data-phase={phase} data-mark={mark} className="relative flex gap-4">
                  <span aria-hidden="true" className={mergeClassNames('relative mt-1.5 size-[11px] shrink-0 rounded-full', DOT[mark])} />
                  <span>
                    <span className={mergeClassNames('block text-sm font-medium', mark === 'pending' ? 'text-vel-muted/60' : 'text-vel-text')}>
                      {t(CREATE_PHASE_LABEL_KEYS[phase])}
                    </span>
                    <span className="mt-0.5 flex items-center gap-1.5 text-xs text-vel-muted/70">
                      {mark === 'active' && <span aria-hidden="true" className="size-1.5 animate-pulse rounded-full bg-vel-danger" />}
                      {t(CREATE_PHASE_HINT_KEYS[phase])}
                    </span>
                  </span>
                </li>
              );
            })}
          </ol>
        </DialogBody>
        {(canLeave || done || failed) && (
          <div className="mt-7 flex shrink-0 flex-wrap items-center justify-end gap-3 border-t border-vel-border/15 pt-4">
            {canLeave && (
              <>
                <p className="mr-auto max-w-md text-xs text-vel-muted/75">{t('monitors.createProgress.viewLaterHint')}</p>
                <Button variant="ghost" onClick={onLeaveEarly}>
                  {t('monitors.createProgress.viewLater')}
                </Button>
              </>
            )}
            {(done || failed) && (
              <Button variant="primary" onClick={onDismiss}>
                {t('common.close')}
              </Button>
            )}
          </div>
        )}
      </div>
    </div>
  );
}
