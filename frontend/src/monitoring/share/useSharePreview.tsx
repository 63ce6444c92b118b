// Opens the share preview for a model; the caller renders `node` and awaits the promise, which
// settles when the preview closes.
import { useCallback, useEffect, useRef, useState, type ReactNode } from 'react';
import { SharePreviewDialog } from './SharePreviewDialog';
import type { ShareCardModel } from './shareModel';

export interface SharePreview {
  shareModel: (model: ShareCardModel) => Promise<void>;
  node: ReactNode;
}

export function useSharePreview(): SharePreview {
  // Each opening gets its own number, so the dialog starts afresh (no action running).
  const [shown, setShown] = useState<{ model: ShareCardModel; opening: number } | null>(null);
  const settleRef = useRef<(() => void) | null>(null);

  const settle = useCallback(() => {
    const settlePrevious = settleRef.current;
    settleRef.current = null;
    settlePrevious?.();
  }, []);

  const shareModel = useCallback(
    (next: ShareCardModel) => {
      // One preview at a time: a new model ends the wait for the one it replaces.
      settle();
      setShown((previous) => ({ model: next, opening: (previous?.opening ?? 0) + 1 }));
      return new Promise<void>((resolve) => {
        settleRef.current = resolve;
      });
    },
    [settle],
  );

  const close = useCallback(() => {
    setShown(null);
    settle();
  }, [settle]);

  // A caller that goes away still hears that its preview is over.
  useEffect(() => settle, [settle]);

  const node = shown ? <SharePreviewDialog key={shown.opening} model={shown.model} onClose={close} /> : null;
  return { shareModel, node };
}
