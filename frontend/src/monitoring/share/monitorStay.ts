// The time a share button spends on one monitor: the view's stay for that monitor. Whatever the
// button asks is asked within a stay, and a stay ends with the commit that gives the button another
// monitor or removes it: its answers, held or still on their way, then belong to a monitor that is
// no longer shown and are dropped.
import type { ViewStay } from '../../foundation/hooks/viewStay';
import type { MonitorIntelligence } from '../api/monitorRecords';
import { WEEKLY_BRIEF_QUERY } from '../api/monitorQueries';
import { fetchMonitorIntelligence } from '../api/monitorsApi';

export interface MonitorStay {
  readonly monitorId: string;
  /** The menu's latest request of the brief; it answers null for a failure or another monitor's brief. */
  brief: Promise<MonitorIntelligence | null> | null;
  /** True once the stay has ended. */
  readonly over: boolean;
  /** Settles when the stay ends. */
  readonly ended: Promise<void>;
}

export function startStay(monitorId: string, view: ViewStay): MonitorStay {
  return {
    monitorId,
    brief: null,
    get over() {
      return view.over;
    },
    ended: view.ended,
  };
}

/** An answer that names no monitor is the one asked for; one naming another monitor is not. */
const answersFor = (intelligence: MonitorIntelligence, monitorId: string) =>
  !intelligence.monitorId || intelligence.monitorId === monitorId;

/** Asks for the stay's brief again, as the menu does each time it opens. */
export function askBrief(stay: MonitorStay): Promise<MonitorIntelligence | null> {
  const request = fetchMonitorIntelligence(stay.monitorId, WEEKLY_BRIEF_QUERY).then(
    (answer) => (answersFor(answer, stay.monitorId) ? answer : null),
    () => null,
  );
  stay.brief = request;
  return request;
}

/**
 * The brief to share: the one the menu asked for, waited for while it is on its way; when that
 * brought nothing, asked now, whose failure is the share's.
 */
export async function briefToShare(stay: MonitorStay): Promise<MonitorIntelligence> {
  const held = stay.brief ? await stay.brief : null;
  if (held) return held;
  if (stay.over) throw new Error('the monitor is no longer shown');
  const answer = await fetchMonitorIntelligence(stay.monitorId, WEEKLY_BRIEF_QUERY);
  if (!answersFor(answer, stay.monitorId)) throw new Error('the brief of another monitor');
  return answer;
}
