// One row of the timeline: clock time, the rail and the development itself.
import { memo, useEffect, useRef } from 'react';
import { Avatar } from '../../foundation/ui/Avatar';
import { mergeEachOnce } from '../../foundation/ui/mergeClassNames';
import type { Development } from '../api/monitorRecords';
import { developmentSourceSummary, developmentStageKey, hiddenSourceCount, type DevelopmentSortMode } from './developmentTimes';
import type { TimelineEntry } from './groupByDay';
import type { TimelineTexts } from './timelineTexts';

const HIGHLIGHT_SCROLL_DELAY_MS = 80;

const ENTRY_BASE = 'my-0.5 flex min-w-0 flex-col rounded-md px-2 py-1.5 text-left transition-colors hover:bg-vel-surface-high/40';
/** Merged once for every entry of every timeline. */
const entryClasses = mergeEachOnce({ plain: [ENTRY_BASE], highlighted: [ENTRY_BASE, 'bg-vel-accent/10'] });

export interface DevelopmentEntryProps {
  entry: TimelineEntry;
  mode: DevelopmentSortMode;
  highlighted: boolean;
  onOpen: (development: Development) => void;
  /** The timeline's texts, read once for all its entries. */
  texts: TimelineTexts;
}

function badgeText({ entry, mode, highlighted, texts }: Omit<DevelopmentEntryProps, 'onOpen'>): string | null {
  const other = entry.otherDay;
  if (!other) return null;
  if (mode === 'timeline' && !highlighted) return texts.updatedOn(other.updateDay);
  if (mode === 'updated') return texts.startedOn(other.startedDay);
  return null;
}

/** The sources and the stage under an entry; drawn inline, as part of the entry, for a list of thousands. */
function sourceLine(development: Development, texts: TimelineTexts) {
  const { primaryName, previews } = developmentSourceSummary(development);
  const more = hiddenSourceCount(development, previews.length);
  return (
    // The name gives way first; in an entry too narrow for the avatars, a few letters of the name
    // and the stage, the stage goes on to a line of its own.
    <span className="mt-1.5 flex flex-wrap items-center gap-x-1.5 text-[11px] text-vel-muted">
      {previews.length > 0 && (
        <span className="flex -space-x-1">
          {previews.map((preview, index) => (
            <Avatar
              key={`${preview.sourceId ?? ''}-${index}`}
              name={preview.displayName || primaryName}
              avatarUrl={preview.avatarUrl}
              size="xs"
              unnamedLabel={texts.unnamedSource}
            />
          ))}
        </span>
      )}
      <span className="max-w-fit min-w-0 grow basis-12 truncate">{primaryName || texts.evidenceUnavailable}</span>
      {more > 0 && <span>+{more}</span>}
      <span className="shrink-0">· {texts.stage(developmentStageKey(development))}</span>
    </span>
  );
}

export const DevelopmentEntry = memo(function DevelopmentEntry({ entry, mode, highlighted, onOpen, texts }: DevelopmentEntryProps) {
  const { development, clock } = entry;
  const row = useRef<HTMLLIElement>(null);
  const summary = (development.summary ?? '').trim();
  const badge = badgeText({ entry, mode, highlighted, texts });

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
    // In a column only a few words wide the clock and the rail take less room, so that the title
    // breaks between its words.
    <li
      ref={row}
      className="grid grid-cols-[2.75rem_1rem_minmax(0,1fr)] gap-x-2 [contain-intrinsic-size:auto_6rem] [content-visibility:auto] @max-2xs:grid-cols-[2rem_0.5rem_minmax(0,1fr)] @max-2xs:gap-x-1"
      data-development-id={development.id}
    >
      <span className="pt-2 text-right text-[11px] tabular-nums text-vel-muted">{clock || '—'}</span>
      <span aria-hidden="true" className="relative flex justify-center">
        <span className="absolute inset-y-0 border-l border-dashed border-vel-border/50" />
        <span className="relative mt-3 size-1.5 rounded-full bg-vel-accent" />
      </span>
      <button
        type="button"
        onClick={() => onOpen(development)}
        aria-current={highlighted ? 'true' : undefined}
        className={entryClasses(highlighted ? 'highlighted' : 'plain')}
      >
        <span className="text-sm font-semibold leading-snug text-vel-text wrap-anywhere">
          {development.title || texts.untitled}
          {badge && (
            <span className="ml-2 inline-flex shrink-0 rounded-sm border border-vel-accent/40 px-1.5 align-middle text-[10px] font-normal leading-4 text-vel-accent">
              {badge}
            </span>
          )}
        </span>
        {summary && <span className="mt-0.5 line-clamp-3 text-xs leading-relaxed text-vel-muted">{summary}</span>}
        {sourceLine(development, texts)}
      </button>
    </li>
  );
});
