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

/**
 * A refreshed list through `keepIfUnchanged`; when the list did change, each entry whose JSON
 * text is unchanged keeps the shown object, so only the changed entries are drawn again.
 */
export function keepUnchangedItems<T extends { id: string }>(previous: readonly T[], next: T[]): T[] {
  const kept = keepIfUnchanged(previous as T[], next);
  if (kept !== next) return kept;
  const shown = new Map(previous.map((item) => [item.id, item]));
  return next.map((item) => {
    const old = shown.get(item.id);
    return old === undefined ? item : keepIfUnchanged(old, item);
  });
}
