// How long "Later" keeps a soft update from being shown again by automatic checks.

export const CLIENT_UPDATE_SNOOZE_KEY = 'quorvel_client_update_snooze_until';

const HOUR_MS = 3_600_000;
const DEFAULT_SNOOZE_HOURS = 24;
/** A service answer of months or years would hide updates for good; a week is the longest put-off. */
export const MAX_SNOOZE_HOURS = 24 * 7;

/** The hours a soft update is put off: missing or zero gives 24, below one gives one, at most a week. */
export function snoozeHours(softSnoozeHours: unknown): number {
  const given = typeof softSnoozeHours === 'number' && !Number.isNaN(softSnoozeHours) ? softSnoozeHours : 0;
  return Math.min(MAX_SNOOZE_HOURS, Math.max(1, given || DEFAULT_SNOOZE_HOURS));
}

/** The stored snooze time in epoch milliseconds, or null when none or not a number. */
export function readClientUpdateSnooze(): number | null {
  try {
    const text = window.localStorage.getItem(CLIENT_UPDATE_SNOOZE_KEY);
    if (text === null || text.trim() === '') return null;
    const until = Number(text);
    return Number.isFinite(until) ? until : null;
  } catch {
    return null;
  }
}

export function writeClientUpdateSnooze(untilMs: number): void {
  try {
    window.localStorage.setItem(CLIENT_UPDATE_SNOOZE_KEY, String(Math.round(untilMs)));
  } catch {
    // Storage disabled or full: the update is simply offered again at the next check.
  }
}

export function isClientUpdateSnoozed(now = Date.now()): boolean {
  const until = readClientUpdateSnooze();
  return until !== null && until > now;
}

/** Puts a soft update off from `now` by the service's hours (see `snoozeHours`). */
export function snoozeClientUpdate(softSnoozeHours: unknown, now = Date.now()): void {
  writeClientUpdateSnooze(now + snoozeHours(softSnoozeHours) * HOUR_MS);
}
