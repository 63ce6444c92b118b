// What the home board loads: the monitors, the metrics summary, the home feed and the gate tape,
// all four together when the page mounts and again when the language changes; then the tape
// alone every 20 s. Answers that arrive after a newer load started, or after the page was
// left, are dropped.
import { useEffect, useState } from 'react';
import { translate } from '../../foundation/i18n/i18n';
import type { GateTape, GateTapeItem, HomeFeed, MetricsSummary, Monitor } from '../api/monitorRecords';
import { HOME_WINDOW_QUERY } from '../api/monitorQueries';
import { fetchGateTape, fetchHomeFeed, fetchMetricsSummary, fetchMonitors } from '../api/monitorsApi';
import { GATE_TAPE_REFRESH_MS, HOME_WINDOW_HOURS } from './homeRules';

export interface HomeData {
  monitors: Monitor[] | null;
  summary: MetricsSummary | null;
  feed: HomeFeed | null;
  tape: GateTapeItem[];
  error: string | null;
}

const tapeItems = (tape: GateTape | null | undefined) => (Array.isArray(tape?.items) ? tape.items : []);

function failureText(error: unknown): string {
  const message = error instanceof Error ? error.message : '';
  return message || translate('common.loadFailed');
}

export function useHomeData(language: string): HomeData {
  const [monitors, setMonitors] = useState<Monitor[] | null>(null);
  const [summary, setSummary] = useState<MetricsSummary | null>(null);
  const [feed, setFeed] = useState<HomeFeed | null>(null);
  const [tape, setTape] = useState<GateTapeItem[]>([]);
  const [error, setError] = useState<string | null>(null);
  const [loadedLanguage, setLoadedLanguage] = useState(language);

  // A new load clears the last one's error as it starts.
  if (loadedLanguage !== language) {
    setLoadedLanguage(language);
    setError(null);
  }

  useEffect(() => {
    let current = true;
    const load = async () => {
      try {
        const [nextMonitors, nextSummary, nextFeed, nextTape] = await Promise.all([
          fetchMonitors(HOME_WINDOW_QUERY),
          fetchMetricsSummary(HOME_WINDOW_QUERY).catch(() => null),
          fetchHomeFeed({ recentHours: HOME_WINDOW_HOURS }),
          fetchGateTape().catch(() => null),
        ]);
        if (!current) return;
        setMonitors(Array.isArray(nextMonitors) ? nextMonitors : []);
        setSummary(nextSummary);
        setFeed(nextFeed ?? {});
        setTape(tapeItems(nextTape));
      } catch (failure) {
        if (!current) return;
        setError(failureText(failure));
        setMonitors(null);
        setFeed(null);
      }
    };
    void load();
    return () => {
      current = false;
    };
  }, [language]);

  useEffect(() => {
    let mounted = true;
    const timer = setInterval(() => {
      fetchGateTape().then(
        (answer) => {
          if (mounted) setTape(tapeItems(answer));
        },
        () => {},
      );
    }, GATE_TAPE_REFRESH_MS);
    return () => {
      mounted = false;
      clearInterval(timer);
    };
  }, []);

  return { monitors, summary, feed, tape, error };
}
