// The rotating tape of the latest gate decisions: the entry of the moment between its
// neighbours, moving on every 3.8 s. The tick keeps counting while the page stays, so a
// refreshed tape of another length carries on from where the old one was. While a row has the
// focus or the pointer is over the tape, it stands still and shows what it showed, refreshes
// included, so a row is never swapped out from under the user.
import { useEffect, useState, type FocusEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { formatRelativeTime } from '../../foundation/time/formatTime';
import { mergeClassNames } from '../../foundation/ui/mergeClassNames';
import type { GateTapeItem } from '../api/monitorRecords';
import { useFeedReaderStore } from '../reader/feedReaderStore';
import { dedupeGateTape, gateTapeWindow, GATE_TAPE_ROTATE_MS, tapeTitle, type TapeRow } from './homeRules';

function useRotationTick(running: boolean): number {
  const [tick, setTick] = useState(0);
  useEffect(() => {
    if (!running) return undefined;
    const timer = setInterval(() => setTick((value) => value + 1), GATE_TAPE_ROTATE_MS);
    return () => clearInterval(timer);
  }, [running]);
  return tick;
}

function TapeRowButton({ row, zone }: { row: TapeRow; zone: string }) {
  const { t } = useTranslation();
  const openReader = useFeedReaderStore((state) => state.openReader);
  const { entry, role } = row;
  const now = role === 'now';
  const wake = entry.action === 'wake';
  const feedItemId = entry.feedItemId;
  return (
    <button
      type="button"
      aria-disabled={feedItemId ? undefined : 'true'}
      onClick={() => {
        if (feedItemId) openReader(feedItemId, entry.monitorId ?? null);
      }}
      data-role={role}
      style={now ? undefined : { opacity: 0.42 }}
      className={mergeClassNames(
        'relative flex h-7 w-full min-w-0 items-center gap-2 pl-3 pr-1 text-left',
        feedItemId ? 'cursor-pointer hover:bg-vel-surface-high/30' : 'cursor-default',
      )}
    >
      {now && <span aria-hidden="true" className="absolute inset-y-1 left-0 w-[3px] rounded-sm bg-vel-text" />}
      <span
        className={mergeClassNames(
          'shrink-0 rounded-sm px-1.5 text-[10px] font-semibold leading-4',
          wake ? 'bg-vel-sidebar text-vel-on-accent' : 'bg-vel-surface-high/50 text-vel-muted',
        )}
      >
        {wake ? t('home.gatePush') : t('home.gateDrop')}
      </span>
      <span className={mergeClassNames('min-w-0 flex-1 truncate text-vel-text', now ? 'text-[14px] font-medium' : 'text-[13px]')}>
        {tapeTitle(entry)}
      </span>
      <span className="shrink-0 text-[11px] tabular-nums text-vel-muted">{formatRelativeTime(entry.createdAt, zone)}</span>
    </button>
  );
}

type Hold = 'focus' | 'pointer';

interface Held {
  focus: boolean;
  pointer: boolean;
  /** The rows shown when the tape stopped; null while it runs. */
  rows: TapeRow[] | null;
}

export function GateTape({ items, zone }: { items: readonly GateTapeItem[]; zone: string }) {
  const { t } = useTranslation();
  const entries = dedupeGateTape(items);
  const [held, setHeld] = useState<Held>({ focus: false, pointer: false, rows: null });
  const tick = useRotationTick(entries.length >= 2 && held.rows === null);
  const liveRows = gateTapeWindow(entries, tick);
  const rows = held.rows ?? liveRows;

  const hold = (kind: Hold, on: boolean) =>
    setHeld((current) => {
      const next = { ...current, [kind]: on };
      const still = next.focus || next.pointer;
      return { ...next, rows: still ? (current.rows ?? liveRows) : null };
    });
  const onBlur = (event: FocusEvent<HTMLElement>) => {
    if (!event.currentTarget.contains(event.relatedTarget as Node | null)) hold('focus', false);
  };

  return (
    <div
      className="flex min-h-[84px] flex-col justify-center"
      data-testid="gate-tape"
      onFocus={() => hold('focus', true)}
      onBlur={onBlur}
      onPointerEnter={() => hold('pointer', true)}
      onPointerLeave={() => hold('pointer', false)}
    >
      {rows.length === 0 ? (
        <p className="flex items-center gap-2 pl-3 text-[13px] text-vel-muted">
          <span aria-hidden="true" className="size-1.5 animate-pulse rounded-full bg-vel-muted" />
          {t('home.gateListening')}
        </p>
      ) : (
        // Keyed by place: a row keeps its element, and the focus, as the entries move through it.
        rows.map((row, index) => <TapeRowButton key={index} row={row} zone={zone} />)
      )}
    </div>
  );
}
