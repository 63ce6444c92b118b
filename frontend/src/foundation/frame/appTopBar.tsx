// The page-header slot: a page hands its header to the shell through `useAppTopBar`. The shells
// draw no header row, so the content is kept but not shown.
import { createContext, useContext, useEffect, useRef, useState, type DependencyList, type ReactNode } from 'react';
import { useLatest } from '../hooks/useLatest';

type SlotSetter = (content: ReactNode) => void;

const AppTopBarContext = createContext<SlotSetter | null>(null);

export function AppTopBarProvider({ children }: { children?: ReactNode }) {
  const slot = useRef<ReactNode>(null);
  const [setSlot] = useState<SlotSetter>(() => (content: ReactNode) => {
    slot.current = content;
  });
  return (
    <AppTopBarContext.Provider value={setSlot}>
      <div className="flex min-h-0 min-w-0 flex-1 flex-col">{children}</div>
    </AppTopBarContext.Provider>
  );
}

/**
 * Puts `render()` into the slot when the page mounts and whenever `deps` change; the slot is
 * emptied before each change and when the page unmounts.
 */
export function useAppTopBar(render: () => ReactNode, deps: DependencyList): void {
  const setSlot = useContext(AppTopBarContext);
  if (!setSlot) throw new Error('useAppTopBar 须在 AppTopBarProvider 内使用');
  const latestRender = useLatest(render);

  useEffect(
    () => {
      setSlot(latestRender.current());
      return () => setSlot(null);
    },
    // The caller's deps decide when the header is rebuilt, as with an effect of its own.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [setSlot, latestRender, ...deps],
  );
}
