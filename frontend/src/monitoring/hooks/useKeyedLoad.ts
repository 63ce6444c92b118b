// One request per key: a new key (or none) drops the answer still on its way for the old one, so a
// view never shows what it asked for before the user moved on.
import { useEffect, useState } from 'react';

export type KeyedLoad<T> =
  | { status: 'idle' }
  | { status: 'loading' }
  | { status: 'ready'; value: T }
  | { status: 'failed'; error: unknown };

/** Loads `load()` whenever `key` changes; a null key holds nothing. */
export function useKeyedLoad<T>(key: string | null, load: () => Promise<T>): KeyedLoad<T> {
  const [held, setHeld] = useState<{ key: string | null; load: KeyedLoad<T> }>({ key: null, load: { status: 'idle' } });

  useEffect(() => {
    if (key === null) {
      setHeld({ key, load: { status: 'idle' } });
      return;
    }
    let current = true;
    setHeld({ key, load: { status: 'loading' } });
    load().then(
      (value) => current && setHeld({ key, load: { status: 'ready', value } }),
      (error: unknown) => current && setHeld({ key, load: { status: 'failed', error } }),
    );
    return () => {
      current = false;
    };
    // The key names everything the request depends on.
  }, [key]);

  if (key === null) return { status: 'idle' };
  return held.key === key ? held.load : { status: 'loading' };
}

/** The key of a request for `id` (required) and the optional ids beside it; null without `id`. */
export function loadKey(id: string | null | undefined, ...rest: Array<string | null | undefined>): string | null {
  return id ? JSON.stringify([id, ...rest.map((part) => part || null)]) : null;
}
