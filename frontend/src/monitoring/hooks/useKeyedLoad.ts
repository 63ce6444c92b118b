// One request per key: a new key (or none) drops the answer still on its way for the old one, so a
// view never shows what it asked for before the user moved on.
import { useEffect, useRef, useState } from 'react';

export type KeyedLoad<T> =
  | { status: 'idle' }
  | { status: 'loading' }
  | { status: 'ready'; value: T }
  | { status: 'failed'; error: unknown };

const startOf = <T,>(key: string | null): KeyedLoad<T> => (key === null ? { status: 'idle' } : { status: 'loading' });

/** Loads `load()` whenever `key` changes; a null key holds nothing. */
export function useKeyedLoad<T>(key: string | null, load: () => Promise<T>): KeyedLoad<T> {
  const [held, setHeld] = useState<{ key: string | null; load: KeyedLoad<T> }>(() => ({ key, load: startOf(key) }));
  const loader = useRef(load);
  useEffect(() => {
    loader.current = load;
  });

  if (held.key !== key) setHeld({ key, load: startOf(key) });

  useEffect(() => {
    if (key === null) return;
    let current = true;
    const settle = (next: KeyedLoad<T>) => current && setHeld((prev) => (prev.key === key ? { key, load: next } : prev));
    loader.current().then(
      (value) => settle({ status: 'ready', value }),
      (error: unknown) => settle({ status: 'failed', error }),
    );
    return () => {
      current = false;
    };
  }, [key]);

  return held.key === key ? held.load : startOf(key);
}

/** The key of a request for `id` (required) and the optional ids beside it; null without `id`. */
export function loadKey(id: string | null | undefined, ...rest: Array<string | null | undefined>): string | null {
  return id ? JSON.stringify([id, ...rest.map((part) => part || null)]) : null;
}
