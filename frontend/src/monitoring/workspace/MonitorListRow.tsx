import { memo } from 'react';
import { formatRelativeTime } from '../../foundation/time/formatTime';
import { mergeEachOnce } from '../../foundation/ui/mergeClassNames';
import { heatIndex, newLast24h, sourceCount, type Monitor } from '../api/monitorRecords';
import { activityLevel } from './activityLevel';
import { MonitorSpine } from './MonitorSpine';

export interface MonitorListRowTexts {
  official: string;
  pending: string;
}

export interface MonitorListRowProps {
  monitor: Monitor;
  active: boolean;
  onSelect: (id: string) => void;
  /** The list's texts and the user's zone, read once for all rows. */
  texts: MonitorListRowTexts;
  zone: string | undefined;
}

// Rows out of view skip layout and paint until they scroll near, in a box of a row's size.
const ROW_BASE =
  'relative flex w-full items-center gap-3 px-4 py-2.5 text-left transition-colors [contain-intrinsic-size:auto_3.65625rem] [content-visibility:auto] hover:bg-vel-surface-high/30';
/** Two looks for a thousand rows, merged once. */
const rowClasses = mergeEachOnce({ idle: [ROW_BASE], active: [ROW_BASE, 'bg-vel-surface-high/45'] });

function MonitorListRowView({ monitor, active, onSelect, texts, zone }: MonitorListRowProps) {
  const creating = monitor.createStatus === 'processing';
  const fresh = newLast24h(monitor);
  const sources = sourceCount(monitor);
  // The row tells when the monitor last saw activity, else since when it exists.
  const activeAt = monitor.metrics?.lastActivityAt || monitor.createdAt;
  return (
    <button
      type="button"
      role="option"
      aria-selected={active}
      aria-current={active ? 'true' : undefined}
      data-monitor-id={monitor.id}
      onClick={() => onSelect(monitor.id)}
      className={rowClasses(active ? 'active' : 'idle')}
    >
      {active && <span aria-hidden="true" className="absolute inset-y-1.5 left-0 w-0.5 rounded-full bg-vel-accent" />}
      <MonitorSpine title={monitor.title} intensity={activityLevel(heatIndex(monitor), fresh, creating)} size="sm" />
      <span className="min-w-0 flex-1">
        <span className="block truncate text-sm font-medium text-vel-text">{monitor.title}</span>
        <span className="mt-0.5 flex items-center gap-1.5 truncate text-[11px] text-vel-muted/70">
          {monitor.isOfficial && (
            <span className="rounded-sm bg-vel-accent/12 px-1 text-vel-accent">{texts.official}</span>
          )}
          {creating && <span className="truncate">{texts.pending}</span>}
          <span>{formatRelativeTime(activeAt, zone)}</span>
          {sources > 0 && <span>· {sources}</span>}
        </span>
      </span>
      {fresh > 0 && !creating && <span className="shrink-0 font-mono text-xs text-vel-accent">{fresh}</span>}
    </button>
  );
}

/** One monitor of the list pane; drawn again only when its monitor, its active state or the callback changes. */
export const MonitorListRow = memo(MonitorListRowView);
