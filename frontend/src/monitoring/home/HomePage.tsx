// "/app/home": one screen of what happened today across all of the user's monitors.
import { useMemo } from 'react';
import { useTranslation } from 'react-i18next';
import { WIDE_MIN_WIDTH } from '../../foundation/frame/useLayoutMode';
import { useScrollMemory } from '../../foundation/frame/useScrollMemory';
import { useMinWidth } from '../../foundation/hooks/useMinWidth';
import { useUserTimeZone } from '../../foundation/session/useUserTimeZone';
import { GateTape } from './GateTape';
import { HomeFeedList } from './HomeFeed';
import { HomeSideColumns } from './HomeSideColumns';
import { homeMonitorRows } from './homeRules';
import { LiveClock } from './LiveClock';
import { BoardCounts } from './TodayBoard';
import { useHomeData } from './useHomeData';

export function HomePage() {
  const { t, i18n } = useTranslation();
  const zone = useUserTimeZone();
  const wide = useMinWidth(WIDE_MIN_WIDTH);
  const feedPane = useScrollMemory<HTMLDivElement>('home-feed');
  const { monitors, summary, feed, tape, error } = useHomeData(i18n.language);
  const rows = useMemo(() => (monitors ? homeMonitorRows(monitors) : []), [monitors]);
  const loading = monitors === null || feed === null;
  const items = Array.isArray(feed?.items) ? feed.items : [];
  const todayCount = typeof feed?.todayCount === 'number' ? feed.todayCount : 0;

  return (
    <div className="tex-linen home-linen-weave flex h-full min-h-0 flex-1 gap-6 overflow-hidden px-5 py-5 sm:px-8 sm:py-6">
      <div className="flex min-h-0 min-w-0 flex-1 flex-col gap-4">
        {error && (
          <p role="alert" className="text-sm text-vel-danger">
            {error}
          </p>
        )}
        <header className="flex items-start justify-between gap-4">
          <h1 className="font-serif text-xl font-semibold text-vel-text sm:text-2xl">{t('home.briefTitle')}</h1>
          {!wide && <LiveClock />}
        </header>
        <section aria-label={t('home.todayBoard')} className="terminal-panel px-5 py-4">
          <h2 className="mb-2 text-[11px] font-semibold uppercase tracking-wider text-vel-muted">{t('home.todayBoard')}</h2>
          <BoardCounts monitorCount={rows.length} summary={summary} className="mb-3" />
          <GateTape items={tape} zone={zone} />
        </section>
        <h2 className="font-serif text-base font-semibold text-vel-text">{t('home.todayItems', { count: todayCount })}</h2>
        <div ref={feedPane} className="min-h-0 flex-1 overflow-y-auto pr-1">
          <HomeFeedList loading={loading} failed={error !== null} hasMonitors={rows.length > 0} items={items} zone={zone} />
        </div>
      </div>
      {wide && <HomeSideColumns rows={rows} summary={summary} clock={<LiveClock className="self-end" />} />}
    </div>
  );
}
