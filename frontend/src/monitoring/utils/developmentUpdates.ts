// A development's material updates in time order.
import type { DevelopmentUpdate } from '../api/monitorRecords';

const momentOf = (update: DevelopmentUpdate) => {
  const time = typeof update.at === 'string' && update.at.trim() ? Date.parse(update.at) : Number.NaN;
  return Number.isNaN(time) ? Number.NEGATIVE_INFINITY : time;
};

/** Oldest first; an update whose time does not parse counts as the earliest. */
export function orderedUpdates(updates: readonly DevelopmentUpdate[] | undefined): DevelopmentUpdate[] {
  return [...(Array.isArray(updates) ? updates : [])].sort((a, b) => {
    const left = momentOf(a);
    const right = momentOf(b);
    return left === right ? 0 : left < right ? -1 : 1;
  });
}
