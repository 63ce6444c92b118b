// A viewport width for jsdom, which has no media queries: `matchMedia` answers "(min-width: Npx)"
// queries against the width set here and reports changes to its listeners.

type Listener = (event: MediaQueryListEvent) => void;

let width = 1280;
const queries = new Set<{ min: number; listeners: Set<Listener>; last: boolean }>();

function fakeMatchMedia(text: string): MediaQueryList {
  const min = Number(/min-width:\s*(\d+)px/.exec(text)?.[1] ?? 0);
  const entry = { min, listeners: new Set<Listener>(), last: width >= min };
  queries.add(entry);
  return {
    media: text,
    get matches() {
      return width >= entry.min;
    },
    onchange: null,
    addEventListener: (_type: string, listener: Listener) => entry.listeners.add(listener),
    removeEventListener: (_type: string, listener: Listener) => entry.listeners.delete(listener),
    addListener: (listener: Listener) => entry.listeners.add(listener),
    removeListener: (listener: Listener) => entry.listeners.delete(listener),
    dispatchEvent: () => true,
  } as unknown as MediaQueryList;
}

export function installViewport(initialWidth: number): void {
  width = initialWidth;
  window.matchMedia = fakeMatchMedia;
}

export function setViewportWidth(next: number): void {
  width = next;
  for (const entry of queries) {
    const matches = width >= entry.min;
    if (matches === entry.last) continue;
    entry.last = matches;
    for (const listener of [...entry.listeners]) listener({ matches } as MediaQueryListEvent);
  }
}

export function removeViewport(): void {
  queries.clear();
  delete (window as { matchMedia?: unknown }).matchMedia;
}
