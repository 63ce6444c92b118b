// A monitor's developments by calendar day in the user's zone.
import { useCallback, useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { todayKey } from '../../foundation/time/calendarDay';
import { normalizeTimeZone } from '../../foundation/time/timeZone';
import type { Development } from '../api/monitorRecords';
import { DevelopmentDrawer } from './DevelopmentDrawer';
import { DevelopmentEntry } from './DevelopmentEntry';
import type { DevelopmentSortMode } from './developmentTimes';
import { DayGroupSection } from './DayGroupSection';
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
      {groups.map((group) => (
        <DayGroupSection key={group.key ?? 'undated'} label={group.key ? texts.dayLabel(group.key) : undefined}>
          {group.items.map((entry) => (
            <DevelopmentEntry
              key={entry.development.id}
              entry={entry}
              mode={sortMode}
              highlighted={highlight !== '' && entry.development.id === highlight}
              onOpen={open}
              texts={texts}
            />
          ))}
        </DayGroupSection>
      ))}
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
