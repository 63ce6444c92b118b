// A monitor's developments by calendar day in the user's zone.
import { useCallback, useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { todayKey } from '../../foundation/time/calendarDay';
import { normalizeTimeZone } from '../../foundation/time/timeZone';
import type { Development } from '../api/monitorRecords';
import { DevelopmentDrawer } from './DevelopmentDrawer';
import { DevelopmentEntry } from './DevelopmentEntry';
import type { DevelopmentSortMode } from './developmentTimes';
import { DAY_HEADING_CLASSES } from './DayGroupSection';
import { timelineDays } from './groupByDay';
import { timelineTexts } from './timelineTexts';

export interface DevelopmentTimelineProps {
  items: Development[];
  monitorId: string;
  monitorTitle?: string;
  timeZone?: string;
  highlightDevelopmentId?: string | null;
  onSelect?: (development: Development) => void;
  truncatedTotal?: number | null;
  sortMode?: DevelopmentSortMode;
}

export function DevelopmentTimeline({
  items,
  monitorId,
  monitorTitle = '',
  timeZone,
  highlightDevelopmentId = null,
  onSelect,
  truncatedTotal = null,
  sortMode = 'timeline',
}: DevelopmentTimelineProps) {
  const { t } = useTranslation();
  const zone = normalizeTimeZone(timeZone);
  const [opened, setOpened] = useState<Development | null>(null);
  // Times are read once per list and the texts once per language, zone and day, not per entry.
  const groups = useMemo(() => timelineDays(items, sortMode, zone), [items, sortMode, zone]);
  const today = todayKey(zone);
  const texts = useMemo(() => timelineTexts(t, today), [t, today]);
  const highlight = (highlightDevelopmentId ?? '').trim();
  const open = useCallback((development: Development) => (onSelect ? onSelect(development) : setOpened(development)), [onSelect]);

  if (items.length === 0) return null;

  return (
    <div className="flex flex-col gap-4">
      {/* One list for every day, each day under its heading: an entry that moves to another day when
          the order changes keeps its element, so a sort switch moves entries rather than redrawing them. */}
      <ol className="flex flex-col">
        {groups.flatMap((group, index) => [
          group.key ? (
            <li key={`day:${group.key}`} className={index > 0 ? 'mt-4' : undefined}>
              <h4 className={DAY_HEADING_CLASSES}>{texts.dayLabel(group.key)}</h4>
            </li>
          ) : (
            index > 0 && <li key="undated" aria-hidden="true" className="h-4" />
          ),
          ...group.items.map((entry) => (
            <DevelopmentEntry
              key={entry.key}
              entry={entry}
              mode={sortMode}
              highlighted={highlight !== '' && entry.development.id === highlight}
              onOpen={open}
              texts={texts}
            />
          )),
        ])}
      </ol>
      {typeof truncatedTotal === 'number' && truncatedTotal > items.length && (
        <p className="text-center text-xs text-vel-muted">
          {t('monitors.narrativeTruncated', { shown: items.length, total: truncatedTotal })}
        </p>
      )}
      {!onSelect && (
        <DevelopmentDrawer
          open={opened !== null}
          onClose={() => setOpened(null)}
          monitorId={monitorId}
          monitorTitle={monitorTitle}
          development={opened}
          timeZone={zone}
        />
      )}
    </div>
  );
}
