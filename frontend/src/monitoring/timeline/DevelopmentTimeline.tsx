// A monitor's developments by calendar day in the user's zone.
import { useCallback, useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { normalizeTimeZone } from '../../foundation/time/timeZone';
import type { Development } from '../api/monitorRecords';
import { DevelopmentDrawer } from './DevelopmentDrawer';
import { DevelopmentEntry } from './DevelopmentEntry';
import type { DevelopmentSortMode } from './developmentTimes';
import { DayGroupSection } from './DayGroupSection';
import { groupByDay } from './groupByDay';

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
  const groups = useMemo(() => groupByDay(items, sortMode, zone), [items, sortMode, zone]);
  const highlight = (highlightDevelopmentId ?? '').trim();
  const open = useCallback((development: Development) => (onSelect ? onSelect(development) : setOpened(development)), [onSelect]);
  const today = t('monitors.narrativeDayToday');
  const yesterday = t('monitors.narrativeDayYesterday');
  const days = useMemo(() => ({ today, yesterday }), [today, yesterday]);

  if (items.length === 0) return null;

  return (
    <div className="flex flex-col gap-4">
      {groups.map((group) => (
        <DayGroupSection key={group.key ?? 'undated'} dayKey={group.key} zone={zone} days={days}>
          {group.items.map((development) => (
            <DevelopmentEntry
              key={development.id}
              development={development}
              mode={sortMode}
              zone={zone}
              highlighted={highlight !== '' && development.id === highlight}
              onOpen={open}
              t={t}
              days={days}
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
