// The creation pipeline as the page shows it, and the small tests about creation and the
// historical baseline that several monitor views share.
import type { CreateStatusCode, CreateStep, Monitor, MonitorIntelligence } from '../api/monitorRecords';

export const CREATE_STEPS = ['understand', 'describe', 'sources', 'embedding', 'saving', 'backfill', 'bootstrap'] as const;
export type PipelineStep = (typeof CREATE_STEPS)[number];

export const CREATE_STEP_LABEL_KEYS: Readonly<Record<PipelineStep, string>> = {
  understand: 'monitors.createProgress.stepUnderstand',
  describe: 'monitors.createProgress.stepDescribe',
  sources: 'monitors.createProgress.stepSources',
  embedding: 'monitors.createProgress.stepIndex',
  saving: 'monitors.createProgress.stepSave',
  backfill: 'monitors.createProgress.stepBackfill',
  bootstrap: 'monitors.createProgress.stepBootstrap',
};

export const CREATE_PHASES = ['plan', 'bind', 'baseline'] as const;
export type CreatePhaseName = (typeof CREATE_PHASES)[number];

export const CREATE_PHASE_LABEL_KEYS: Readonly<Record<CreatePhaseName, string>> = {
  plan: 'monitors.createProgress.stepUnderstand',
  bind: 'monitors.createProgress.stepSources',
  baseline: 'monitors.createProgress.stepBootstrap',
};

export const CREATE_PHASE_HINT_KEYS: Readonly<Record<CreatePhaseName, string>> = {
  plan: 'monitors.createProgress.hintPlan',
  bind: 'monitors.createProgress.hintBind',
  baseline: 'monitors.createProgress.hintBaseline',
};

export const CREATE_HINT_KEYS: Readonly<Record<string, string>> = {
  topic_may_be_narrow: 'monitors.createHint.topicMayBeNarrow',
  sources_from_search_only: 'monitors.createHint.sourcesFromSearchOnly',
};

export const CREATE_ERROR_KEYS: Readonly<Record<string, string>> = {
  topic_not_meaningful: 'monitors.topicNotMeaningful',
};

const CREATE_FAILED_KEY = 'monitors.createFailed';

export const CREATE_POLL_MS = 10_000;
export const CREATE_DEADLINE_MS = 45 * 60_000;
export const LEAVE_EARLY_DELAY_MS = 8000;

/** The table's entry for a code, or the fallback for a missing, foreign or inherited one. */
function lookup<F extends string | undefined>(table: Readonly<Record<string, string>>, code: unknown, fallback: F): string | F {
  return typeof code === 'string' && Object.hasOwn(table, code) ? table[code] : fallback;
}

/** The step's place in the pipeline; "done", none and unknown steps come after all of them. */
export function createStepRank(step: CreateStep | string | null | undefined): number {
  const index = CREATE_STEPS.indexOf(step as PipelineStep);
  return index === -1 ? CREATE_STEPS.length : index;
}

export function createStepLabelKey(step: CreateStep | string | null | undefined): string | undefined {
  return lookup(CREATE_STEP_LABEL_KEYS, step, undefined);
}

export function createPhaseOfStep(step: CreateStep | string | null | undefined): CreatePhaseName {
  if (step === 'understand' || step === 'describe') return 'plan';
  if (step === 'sources') return 'bind';
  return 'baseline';
}

export type CreatePhase = 'failed' | 'creating' | 'ready';

export function createPhase(monitor: Pick<Monitor, 'createStatus'>): CreatePhase {
  if (monitor.createStatus === 'failed') return 'failed';
  return monitor.createStatus === 'processing' ? 'creating' : 'ready';
}

/** The text key of a creation failure code, or of a failure message that is such a code. */
export function createErrorKey(code: string | null | undefined): string {
  return lookup(CREATE_ERROR_KEYS, code, CREATE_FAILED_KEY);
}

export function isBriefComputing(intelligence: MonitorIntelligence | null | undefined): boolean {
  const meta = intelligence?.briefMeta;
  return !meta || !meta.completedAt || !meta.runId;
}

export interface PreparationFields {
  createStatus?: CreateStatusCode | string | null;
  intelligenceReady?: boolean | null;
}

export function isStillPreparing({ createStatus, intelligenceReady }: PreparationFields): boolean {
  return createStatus === 'processing' || intelligenceReady === false;
}

/** The same test, applied to an intelligence just loaded. */
export const isIntelligencePending = isStillPreparing;

export function isCatchingUp(baselineStatus: string | null | undefined): boolean {
  return baselineStatus === 'pending' || baselineStatus === 'limited';
}

export const BASELINE_EMPTY_TITLE_KEYS: Readonly<Record<string, string>> = {
  pending: 'monitors.baseline.pending',
  empty: 'monitors.baseline.empty',
  limited: 'monitors.baseline.limited',
};

export const BASELINE_EMPTY_HINT_KEYS: Readonly<Record<string, string>> = {
  empty: 'monitors.baseline.emptyHint',
  limited: 'monitors.baseline.limitedHint',
  pending: 'monitors.baseline.catchingUp',
};

export function baselineEmptyTitleKey(baselineStatus: string | null | undefined): string {
  return lookup(BASELINE_EMPTY_TITLE_KEYS, baselineStatus, 'monitors.developments.empty');
}

export function baselineEmptyHintKey(baselineStatus: string | null | undefined): string {
  return lookup(BASELINE_EMPTY_HINT_KEYS, baselineStatus, 'monitors.developments.emptyHint');
}

/** Past the describe step: every later step, "done", and an absent or foreign step. */
export function isPastDescribe(step: CreateStep | string | null | undefined): boolean {
  return createStepRank(step) > createStepRank('describe');
}

export function sleep(ms: number): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, ms));
}
