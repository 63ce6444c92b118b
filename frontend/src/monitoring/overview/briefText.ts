// The weekly brief's texts as the overview shows them.
import type { BriefMeta } from '../api/monitorRecords';

type Translate = (key: string, values?: Record<string, unknown>) => string;

const trimmed = (value: unknown) => (typeof value === 'string' ? value.trim() : '');

/** The brief's window in hours, read from its period key or window label; null when none is given. */
function windowHours(periodKey: string, windowLabel: string): number | null {
  const match =
    /:(\d+)h(?::|$)/.exec(periodKey) ?? /(\d+)h$/.exec(periodKey) ?? /^rolling_hours:(\d+)$/.exec(windowLabel);
  if (!match) return null;
  const hours = Number(match[1]);
  return Number.isFinite(hours) && hours > 0 ? hours : null;
}

export function briefWindowLabel(t: Translate, briefMeta: BriefMeta | null | undefined): string {
  const hours = windowHours(trimmed(briefMeta?.periodKey), trimmed(briefMeta?.windowLabel));
  if (hours === null) return t('monitors.situationWindowLabel');
  return t('monitors.situationWindowRolling', { hours, days: Math.max(1, Math.floor(hours / 24 + 0.5)) });
}

export interface BriefRun {
  text: string;
  bold: boolean;
}

/** The cleaned paragraph cut into plain and bold runs ("**" around text holding no "*"). */
export function briefRuns(text: string): BriefRun[] {
  const runs: BriefRun[] = [];
  const bold = /\*\*([^*]+)\*\*/g;
  let last = 0;
  for (const match of text.matchAll(bold)) {
    if (match.index > last) runs.push({ text: text.slice(last, match.index), bold: false });
    runs.push({ text: match[1], bold: true });
    last = match.index + match[0].length;
  }
  if (last < text.length) runs.push({ text: text.slice(last), bold: false });
  return runs;
}
