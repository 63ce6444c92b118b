/**
 * The shown value when a refreshed one carries the same JSON text, so views that compare by
 * identity draw nothing again; otherwise the refreshed value.
 */
export function keepIfUnchanged<T>(previous: T, next: T): T {
  try {
    return JSON.stringify(previous) === JSON.stringify(next) ? previous : next;
  } catch {
    return next;
  }
}
