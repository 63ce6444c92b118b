// A tab's paged list: each change of its inputs waits a moment before asking, a newer change
// cancels the waiting one, and once a newer load has started an older answer writes nothing.
import { useEffect, useRef, useState } from 'react';
import { translate } from '../../foundation/i18n/i18n';
import { useLatest } from '../../foundation/hooks/useLatest';
import { INTEL_DEBOUNCE_MS } from './intelRules';

export interface IntelPage<T> {
  items: T[];
  total: number;
  /** The entry a deep link points at, when the page holds it. */
  highlightId?: string | null;
}

export interface IntelPageState<T> {
  items: T[] | null;
  total: number;
  loading: boolean;
  error: string | null;
  highlightId: string | null;
}

const IDLE = { items: null, total: 0, loading: false, error: null, highlightId: null };

function messageOf(error: unknown): string {
  const message = error instanceof Error ? error.message.trim() : '';
  return message || translate('common.loadFailed');
}

function sameList<T>(held: T[] | null, next: T[]): boolean {
  return held !== null && JSON.stringify(held) === JSON.stringify(next);
}

/** Loads `load()` whenever `inputs` (a text of every input) changes while `ready`. */
export function useIntelPageLoad<T>(inputs: string, ready: boolean, load: () => Promise<IntelPage<T>>): IntelPageState<T> {
  const key = `${ready}|${inputs}`;
  const [held, setHeld] = useState<IntelPageState<T> & { key: string }>(() => ({ ...IDLE, key, loading: ready }));
  const generation = useRef(0);
  const loader = useLatest(load);

  // The state for new inputs is returned from this very drawing, not only from the next.
  let shown = held;
  if (held.key !== key) {
    shown = ready ? { ...held, key, loading: true, error: null } : { ...IDLE, key };
    setHeld(shown);
  }

  useEffect(() => {
    const mine = ++generation.current;
    if (!ready) return;
    const timer = setTimeout(() => {
      // An answer writes only under the inputs it was asked for: once other inputs are drawn (the
      // next monitor, another page), it is another view's, even before this effect is cleaned up.
      const current = () => generation.current === mine;
      const write = (next: (prev: IntelPageState<T>) => IntelPageState<T>) =>
        current() && setHeld((prev) => (prev.key === key ? { ...next(prev), key } : prev));
      loader.current().then(
        (page) =>
          write((prev) => ({
            items: sameList(prev.items, page.items) ? prev.items : page.items,
            total: page.total,
            loading: false,
            error: null,
            highlightId: page.highlightId ?? null,
          })),
        (error: unknown) => write(() => ({ ...IDLE, items: [], error: messageOf(error) })),
      );
    }, INTEL_DEBOUNCE_MS);
    return () => clearTimeout(timer);
  }, [key, ready, loader]);

  const { items, total, loading, error, highlightId } = shown;
  return { items, total, loading, error, highlightId };
}

/** `page` first, with any other copy of it removed; the total covers at least the list. */
export function putFirst<T extends { id: string }>(page: IntelPage<T>, first: T): IntelPage<T> {
  const items = [first, ...page.items.filter((item) => item.id !== first.id)];
  return { items, total: Math.max(page.total, items.length) };
}
