// The page-header slot: a page hands its header to the shell through `useAppTopBar`. The shells
// draw no header row, so the content is kept but not shown.
import {
  createContext,
  useContext,
  useEffect,
  useRef,
  type DependencyList,
  type ReactNode,
} from 'react';

type SlotSetter = (content: ReactNode) => void;

const AppTopBarContext = createContext<SlotSetter | null>(null);

export function AppTopBarProvider({ children }: { children?: ReactNode }) {
  const slot = useRef<ReactNode>(null);
  const setSlot = useRef<SlotSetter>((content) => {
    slot.current = content;
  });
  return (
    <AppTopBarContext.Provider value={setSlot.current}>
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
  const latestRender = useRef(render);
  latestRender.current = render;

  useEffect(() => {
    setSlot(latestRender.current());
    return () => setSlot(null);
    // The caller's deps decide when the header is rebuilt.
  }, [setSlot, ...deps]);
}
