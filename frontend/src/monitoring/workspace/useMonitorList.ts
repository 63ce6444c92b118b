// The workspace's list of monitors: one load on entry and on every change of language, then a
// silent load every minute. Only the newest load may land, and a silent load never starts while
// another one is out, so answers can neither overlap nor arrive out of order.
import { useCallback, useEffect, useRef, useState, type Dispatch, type SetStateAction } from 'react';
import { translate } from '../../foundation/i18n/i18n';
import type { Monitor } from '../api/monitorRecords';
import { MONITOR_LIST_QUERY } from '../api/monitorQueries';
import { fetchMonitors } from '../api/monitorsApi';
import { keepUnchangedItems } from './keepIfUnchanged';

export const MONITOR_LIST_REFRESH_MS = 60_000;

export interface MonitorListState {
  rows: Monitor[] | null;
  setRows: Dispatch<SetStateAction<Monitor[] | null>>;
  listLoading: boolean;
  listError: string | null;
  /** Starts a silent load now, as the minute's timer does. */
  refresh: () => void;
}

function failureText(error: unknown): string {
  const message = error instanceof Error ? error.message : '';
  return message || translate('common.loadFailed');
}

export function useMonitorList(language: string): MonitorListState {
  const [rows, setRows] = useState<Monitor[] | null>(null);
  const [listLoading, setListLoading] = useState(true);
  const [listError, setListError] = useState<string | null>(null);
  // Each load takes the next number; an answer lands only while its number is the newest.
  const latest = useRef(0);
  const inFlight = useRef(false);
  const silentLoad = useRef<() => void>(() => {});

  useEffect(() => {
    const load = async (initial: boolean) => {
      const ticket = ++latest.current;
      inFlight.current = true;
      if (initial) setListLoading(true);
      try {
        const answer = await fetchMonitors(MONITOR_LIST_QUERY);
        if (ticket !== latest.current) return;
        setRows((old) => (old ? keepUnchangedItems(old, answer) : answer));
        setListError(null);
      } catch (error) {
        if (ticket !== latest.current || !initial) return;
        setListError(failureText(error));
        setRows((old) => old ?? []);
      } finally {
        if (ticket === latest.current) {
          inFlight.current = false;
          if (initial) setListLoading(false);
        }
      }
    };
    silentLoad.current = () => {
      if (!inFlight.current) void load(false);
    };
    void load(true);
    const timer = setInterval(() => silentLoad.current(), MONITOR_LIST_REFRESH_MS);
    return () => {
      clearInterval(timer);
      // Whatever is still out belongs to a language or a mount that is gone.
      latest.current += 1;
      inFlight.current = false;
      silentLoad.current = () => {};
    };
  }, [language]);

  const refresh = useCallback(() => silentLoad.current(), []);
  return { rows, setRows, listLoading, listError, refresh };
}
