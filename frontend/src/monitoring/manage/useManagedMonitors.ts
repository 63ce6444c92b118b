// The manage page's rows. A normal load shows the loading state and, when it fails, leaves no
// rows; a silent load (after a creation or a subscription) keeps the rows when it fails. Only the
// newest load may land, and a row removed while a load was out stays removed when that load
// answers, so a deleted monitor never comes back from an answer older than its deletion.
import { useCallback, useRef, useState } from 'react';
import { useMountedRef } from '../../foundation/hooks/viewStay';
import { translate } from '../../foundation/i18n/i18n';
import type { Monitor } from '../api/monitorRecords';
import { MANAGE_MONITORS_QUERY } from '../api/monitorQueries';
import { fetchMonitors } from '../api/monitorsApi';

export function failureText(error: unknown, fallbackKey: string): string {
  const message = error instanceof Error ? error.message.trim() : '';
  return message || translate(fallbackKey);
}

export interface ManagedMonitors {
  rows: Monitor[] | null;
  loading: boolean;
  error: string | null;
  setError: (error: string | null) => void;
  load: (silent: boolean) => void;
  /** Takes a row out after the service removed it. */
  removeRow: (id: string) => void;
}

export function useManagedMonitors(): ManagedMonitors {
  const [rows, setRows] = useState<Monitor[] | null>(null);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  const mounted = useMountedRef();
  const latestLoad = useRef(0);
  const normalLoadsOut = useRef(0);
  // Every removal takes the next number; a load drops the rows removed after it started.
  const removals = useRef(0);
  const removedAt = useRef(new Map<string, number>());

  const load = useCallback(async (silent: boolean) => {
    const ticket = ++latestLoad.current;
    const removalsBefore = removals.current;
    const current = () => mounted.current && ticket === latestLoad.current;
    if (!silent) {
      normalLoadsOut.current += 1;
      setLoading(true);
      setError(null);
    }
    try {
      const answer = await fetchMonitors(MANAGE_MONITORS_QUERY);
      if (!current()) return;
      const list = Array.isArray(answer) ? answer : [];
      setRows(list.filter((row) => (removedAt.current.get(row.id) ?? 0) <= removalsBefore));
    } catch (failure) {
      if (!current()) return;
      setError(failureText(failure, 'common.loadFailed'));
      if (!silent) setRows(null);
    } finally {
      // The loading state lasts until the last normal load still out has settled.
      if (!silent) {
        normalLoadsOut.current -= 1;
        if (normalLoadsOut.current === 0 && mounted.current) setLoading(false);
      }
    }
  }, [mounted]);

  const removeRow = useCallback((id: string) => {
    removedAt.current.set(id, ++removals.current);
    setRows((current) => current && current.filter((row) => row.id !== id));
  }, []);

  return {
    rows,
    loading,
    error,
    setError,
    load: useCallback((silent: boolean) => void load(silent), [load]),
    removeRow,
  };
}
