// The rules of a monitor's intelligence tabs that do not depend on React: which tab an address
// shows, the gate filter, paging, and how a gate decision's reasons and stages read.
import { decisionsPath, developmentsPath, evidencePath } from '../../foundation/frame/monitorPaths';
import type { GateDecision, GateStage } from '../api/monitorRecords';

export type IntelTab = 'developments' | 'decisions' | 'evidence';
export type DecisionFilter = 'all' | 'wake' | 'drop';
export type Translate = (key: string, values?: Record<string, string | number>) => string;

export const INTEL_RECENT_HOURS = '2160';
export const INTEL_PAGE_SIZE = 30;
export const INTEL_DEBOUNCE_MS = 150;
export const CATCHING_UP_REFRESH_MS = 15000;
export const DECISION_FILTERS: readonly DecisionFilter[] = ['all', 'wake', 'drop'];
export const EVIDENCE_SUMMARY_MAX_LINES = 3;
const LONG_SUMMARY_CHARS = 280;

export const DECISION_FILTER_KEYS: Readonly<Record<DecisionFilter, string>> = {
  all: 'monitors.gateDecisions.filterAll',
  wake: 'monitors.gateDecisions.filterWake',
  drop: 'monitors.gateDecisions.filterDrop',
};

export const DECISION_ACTION_KEYS: Readonly<Record<'wake' | 'drop', string>> = {
  wake: 'monitors.gateDecisions.action.wake',
  drop: 'monitors.gateDecisions.action.drop',
};

/**
 * The tab is the path segment right after the monitor id, so a monitor whose id is itself
 * "decisions" or "evidence" still opens on its developments.
 */
export function intelTabFromPath(pathname: string): IntelTab {
  const segments = pathname.split('/');
  const at = segments.indexOf('monitors');
  const tab = at >= 0 ? segments[at + 2] : undefined;
  return tab === 'decisions' || tab === 'evidence' ? tab : 'developments';
}

export function decisionFilterFromQuery(value: string | null | undefined): DecisionFilter {
  return value === 'wake' || value === 'drop' ? value : 'all';
}

/** A trimmed alert id from the address; blank means none. */
export function alertIdFromQuery(value: string | null | undefined): string | null {
  const trimmed = (value ?? '').trim();
  return trimmed === '' ? null : trimmed;
}

export function intelPageCount(total: number): number {
  return Math.max(1, Math.ceil((Number.isFinite(total) ? total : 0) / INTEL_PAGE_SIZE));
}

export function isLongSummary(text: string): boolean {
  return text.length > LONG_SUMMARY_CHARS || text.split('\n').length > EVIDENCE_SUMMARY_MAX_LINES;
}

/** Where the old timeline address of a monitor leads now. */
export function legacyTimelineTarget(id: string | undefined, tab: string | null, alertId: string | null): string {
  if (!id) return '/app/monitors';
  const alert = alertIdFromQuery(alertId);
  if (tab === 'alerts') return alert ? developmentsPath(id, { alertId: alert }) : decisionsPath(id, { filter: 'wake' });
  if (tab === 'decisions') return decisionsPath(id, { alertId: alert });
  if (tab === 'evidence') return evidencePath(id);
  return developmentsPath(id, { alertId: alert });
}

export const GATE_REASON_CODES = [
  'bootstrap_backfill',
  'bound_hit',
  'bound_skip',
  'company_primary',
  'content_role',
  'empty_quote',
  'event_noise',
  'event_signal',
  'keyword_hit',
  'llm_drop',
  'llm_failed',
  'llm_failed_keep_wake',
  'llm_wake',
  'no_event_signal',
  'noisy_context',
  'noisy_context_no_wake',
  'non_authored_share',
  'non_primary',
  'primary_authored',
  'primary_social_filtered',
  'semantic_disabled',
  'semantic_high',
  'semantic_low',
  'semantic_mid',
  'semantic_primary_bypass',
  'semantic_vector_missing',
  'unknown_alert_strategy',
  'vector_missing',
] as const;

export const GATE_STAGES = ['admission', 'bound_source', 'llm', 'rule', 'semantic'] as const;

function keyTable(prefix: string, codes: readonly string[]): Readonly<Record<string, string>> {
  const table: Record<string, string> = Object.create(null);
  for (const code of codes) table[code] = `${prefix}${code}`;
  return Object.freeze(table);
}

/** Reason codes are service text: only these own keys reach the dictionary. */
export const GATE_REASON_KEYS = keyTable('monitors.gateDecisions.reason.', GATE_REASON_CODES);
export const GATE_STAGE_KEYS = keyTable('monitors.gateDecisions.stage.', GATE_STAGES);

function lookup(table: Readonly<Record<string, string>>, code: string): string | null {
  return Object.prototype.hasOwnProperty.call(table, code) ? table[code] : null;
}

/** A listed code's dictionary text, or null when the code is unlisted or the text missing. */
function reasonTextOf(code: string, t: Translate, values?: Record<string, string>): string | null {
  const key = lookup(GATE_REASON_KEYS, code);
  if (!key) return null;
  const text = t(key, values);
  return text === key ? null : text;
}

export function gateReasonText(code: string | null | undefined, text: string | null | undefined, t: Translate): string {
  const c = (code ?? '').trim();
  const x = (text ?? '').trim();
  if (c === 'content_role' || c.startsWith('content_role_')) {
    const role = c.slice('content_role_'.length) || 'unknown';
    return reasonTextOf('content_role', t, { role }) ?? (x || c);
  }
  if (c.startsWith('llm_') && x) {
    if (c !== 'llm_failed_keep_wake') return x;
    const label = reasonTextOf(c, t);
    return label ? `${label}: ${x}` : x;
  }
  if (c) {
    const listed = reasonTextOf(c, t);
    if (listed) return listed;
  }
  return x || c;
}

/**
 * A decision's reason line: the last stage's code, or the decision's summary reason when that code
 * is blank (white space included), read with the last stage's text.
 */
export function decisionReasonText(decision: Pick<GateDecision, 'stages' | 'summaryReason'>, t: Translate): string {
  const stages = decision.stages ?? [];
  const last = stages[stages.length - 1];
  const code = (last?.reasonCode ?? '').trim() || decision.summaryReason;
  return gateReasonText(code, last?.reasonText, t);
}

export function gateStageLabel(stage: string, t: Translate): string {
  const key = lookup(GATE_STAGE_KEYS, stage);
  if (!key) return stage;
  const text = t(key);
  return text === key ? stage : text;
}

export function gateScoreSuffix(stage: Pick<GateStage, 'score' | 'band'>): string {
  let suffix = '';
  if (typeof stage.score === 'number' && Number.isFinite(stage.score)) suffix += ` · ${stage.score.toFixed(3)}`;
  if (stage.band) suffix += ` · ${stage.band}`;
  return suffix;
}
