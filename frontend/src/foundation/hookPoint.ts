// A named place where a feature built on top of the foundation plugs in its part, so that the
// foundation imports none of the features. Until something is registered, and again once the
// registration is taken back, the place holds its fallback.

export interface HookPoint<T> {
  current(): T;
  /** Registers `value`; the answer takes the registration back while it is still the current one. */
  register(value: T): () => void;
}

export function createHookPoint<T>(fallback: T): HookPoint<T> {
  let value = fallback;
  return {
    current: () => value,
    register: (next) => {
      value = next;
      return () => {
        if (value === next) value = fallback;
      };
    },
  };
}
