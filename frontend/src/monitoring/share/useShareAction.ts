import { useRef, useState } from 'react';
import { translate } from '../../foundation/i18n/i18n';
import { toast } from '../../foundation/ui/toastStore';

/**
 * Runs one share at a time: `busy` from the start until `work` settles (for a share, until its
 * preview closes), released whatever fails on the way; a failure shows the share group's toast.
 */
export function useShareAction(): { busy: boolean; run: (work: () => Promise<unknown>) => Promise<void> } {
  const busyRef = useRef(false);
  const [busy, setBusy] = useState(false);
  const run = async (work: () => Promise<unknown>) => {
    if (busyRef.current) return;
    busyRef.current = true;
    setBusy(true);
    try {
      await work();
    } catch {
      toast.error(translate('share.failed'));
    } finally {
      busyRef.current = false;
      setBusy(false);
    }
  };
  return { busy, run };
}
