// The official catalogue beside the manage page: loaded once, failing silently (the catalogue then
// simply does not show), paged eight at a time with a wrapping window.
import { useCallback, useState } from 'react';
import { useMountedRef } from '../../foundation/hooks/viewStay';
import type { OfficialMonitor } from '../api/monitorRecords';
import { fetchOfficialMonitors } from '../api/monitorsApi';
import { rotatingWindow } from '../onboarding/landing';

export const CATALOG_PAGE_SIZE = 8;

export interface OfficialCatalogue {
  /** The whole catalogue. */
  catalogue: OfficialMonitor[];
  /** The entries shown now. */
  visible: OfficialMonitor[];
  loading: boolean;
  canShuffle: boolean;
  shuffle: () => void;
  setSubscribed: (id: string, subscribed: boolean) => void;
  load: () => void;
}

export function useOfficialCatalogue(): OfficialCatalogue {
  const [catalogue, setCatalogue] = useState<OfficialMonitor[]>([]);
  const [loading, setLoading] = useState(true);
  const [offset, setOffset] = useState(0);
  const mounted = useMountedRef();

  const load = useCallback(async () => {
    setLoading(true);
    try {
      const list = await fetchOfficialMonitors();
      if (!mounted.current) return;
      setCatalogue(Array.isArray(list) ? list : []);
      setOffset(0);
    } catch {
      if (mounted.current) setCatalogue([]);
    } finally {
      if (mounted.current) setLoading(false);
    }
  }, [mounted]);

  const setSubscribed = useCallback((id: string, subscribed: boolean) => {
    setCatalogue((list) => list.map((entry) => (entry.id === id ? { ...entry, subscribed } : entry)));
  }, []);

  const shuffle = useCallback(() => setOffset((current) => current + CATALOG_PAGE_SIZE), []);

  return {
    catalogue,
    visible: rotatingWindow(catalogue, offset, CATALOG_PAGE_SIZE),
    loading,
    canShuffle: catalogue.length > CATALOG_PAGE_SIZE,
    shuffle,
    setSubscribed,
    load: useCallback(() => void load(), [load]),
  };
}
