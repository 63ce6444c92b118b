// One row of the timeline: clock time, the rail and the development itself.
import { memo, useEffect, useRef } from 'react';
import type { TFunction } from 'i18next';
import { clockTime, dayLabel, updatedOnOtherDay, type DayLabelTexts } from '../../foundation/time/calendarDay';
import { Avatar } from '../../foundation/ui/Avatar';
import { mergeClassNames } from '../../foundation/ui/mergeClassNames';
import type { Development } from '../api/monitorRecords';
import {
  developmentSortTime,
  developmentSourceSummary,
  developmentStageKey,
  developmentTimelineTime,
  hiddenSourceCount,
  type DevelopmentSortMode,
} from './developmentTimes';

const HIGHLIGHT_SCROLL_DELAY_MS = 80;

export interface DevelopmentEntryProps {
  development: Development;
  mode: DevelopmentSortMode;
  zone: string;
  highlighted: boolean;
  onOpen: (development: Development) => void;
  /** The timeline's translator and day texts, read once for all its entries. */
  t: TFunction;
  days: DayLabelTexts;
}

type PartProps = Omit<DevelopmentEntryProps, 'onOpen'>;

function EntryBadge({ development, mode, zone, highlighted, t, days }: PartProps) {
  const other = updatedOnOtherDay(developmentTimelineTime(development), development.lastMeaningfulAt, zone);
  if (!other) return null;
  let label: string | null = null;
  if (mode === 'timeline' && !highlighted) {
    label = t('monitors.developmentUpdatedOn', { day: dayLabel(other.updateDay, zone, days) });
  } else if (mode === 'updated') {
    label = t('monitors.developmentStartedOn', { date: dayLabel(other.startedDay, zone, days) });
  }
  if (!label) return null;
  return (
    <span className="ml-2 inline-flex shrink-0 rounded-sm border border-vel-accent/40 px-1.5 align-middle text-[10px] font-normal leading-4 text-vel-accent">
      {label}
    </span>
  );
}

function SourceLine({ development, t }: Pick<PartProps, 'development' | 't'>) {
  const { primaryName, previews } = developmentSourceSummary(development);
  const more = hiddenSourceCount(development, previews.length);
  return (
    // The name gives way first; in an entry too narrow for the avatars and the stage, the stage
    // goes on to a line of its own.
    <span className="mt-1.5 flex flex-wrap items-center gap-x-1.5 text-[11px] text-vel-muted">
      {previews.length > 0 && (
        <span className="flex -space-x-1">
          {previews.map((preview, index) => (
            <Avatar
              key={`${preview.sourceId ?? ''}-${index}`}
              name={preview.displayName || primaryName}
              avatarUrl={preview.avatarUrl}
              size="xs"
            />
          ))}
        </span>
      )}
      <span className="max-w-fit min-w-0 grow basis-0 truncate">{primaryName || t('monitors.developments.evidenceUnavailable')}</span>
      {more > 0 && <span>+{more}</span>}
      <span className="shrink-0">· {t(developmentStageKey(development))}</span>
    </span>
  );
}

export const DevelopmentEntry = memo(function DevelopmentEntry({
  development,
  mode,
  zone,
  highlighted,
  onOpen,
  t,
  days,
}: DevelopmentEntryProps) {
  const row = useRef<HTMLLIElement>(null);
  const time = clockTime(developmentSortTime(development, mode), zone);
  const summary = (development.summary ?? '').trim();

  useEffect(() => {
    if (!highlighted) return;
    const timer = window.setTimeout(
      () => row.current?.scrollIntoView?.({ behavior: 'smooth', block: 'center' }),
      HIGHLIGHT_SCROLL_DELAY_MS,
    );
    return () => window.clearTimeout(timer);
  }, [highlighted]);

  return (
    // Entries out of view skip layout and paint until they scroll near: long timelines stay quick.
    <li
      ref={row}
      className="grid grid-cols-[2.75rem_1rem_minmax(0,1fr)] gap-x-2 [contain-intrinsic-size:auto_6rem] [content-visibility:auto]"
      data-development-id={development.id}
    >
      <span className="pt-2 text-right text-[11px] tabular-nums text-vel-muted">{time || '—'}</span>
      <span aria-hidden="true" className="relative flex justify-center">
        <span className="absolute inset-y-0 border-l border-dashed border-vel-border/50" />
        <span className="relative mt-3 size-1.5 rounded-full bg-vel-accent" />
      </span>
      <button
        type="button"
        onClick={() => onOpen(development)}
        aria-current={highlighted ? 'true' : undefined}
        className={mergeClassNames(
          'my-0.5 flex min-w-0 flex-col rounded-md px-2 py-1.5 text-left transition-colors hover:bg-vel-surface-high/40',
          highlighted && 'bg-vel-accent/10',
        )}
      >
        <span className="text-sm font-semibold leading-snug text-vel-text wrap-anywhere">
          {development.title || t('monitors.developmentDetailTitle')}
          <EntryBadge development={development} mode={mode} zone={zone} highlighted={highlighted} t={t} days={days} />
        </span>
        {summary && <span className="mt-0.5 line-clamp-3 text-xs leading-relaxed text-vel-muted">{summary}</span>}
        <SourceLine development={development} t={t} />
      </button>
    </li>
  );
});
