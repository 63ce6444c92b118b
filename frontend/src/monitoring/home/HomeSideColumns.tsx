// The wide layout's side columns: today's figures, the hottest monitors and the watch matrix.
import type { ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { Link } from 'react-router';
import { mergeClassNames } from '../../foundation/ui/mergeClassNames';
import type { MetricsSummary } from '../api/monitorRecords';
import { heatBars, MATRIX_ROW_LIMIT, type HomeMonitorRow } from './homeRules';
import { BoardCounts } from './TodayBoard';

function SideSection({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section aria-label={title} className="terminal-panel px-4 py-3">
      <h2 className="mb-2 text-[11px] font-semibold uppercase tracking-wider text-vel-muted">{title}</h2>
      {children}
    </section>
  );
}

export function HeatList({ rows }: { rows: readonly HomeMonitorRow[] }) {
  const { t } = useTranslation();
  const bars = heatBars(rows);
  if (bars.length === 0) return null;
  return (
    <SideSection title={t('home.heat')}>
      <ol className="m-0 flex list-none flex-col gap-2 p-0">
        {bars.map(({ row, heat, percent }) => (
          <li key={row.id}>
            <Link to={row.href} className="flex flex-col gap-1 rounded-sm hover:bg-vel-surface-high/30">
              <span className="flex items-baseline gap-2 text-xs">
                <span className="min-w-0 flex-1 truncate text-vel-text">{row.title}</span>
                <span className="shrink-0 tabular-nums text-vel-muted">{heat.toFixed(1)}</span>
              </span>
              <span className="block h-1.5 rounded-full bg-vel-surface-high/40">
                <span
                  data-testid="heat-bar"
                  className="block h-full rounded-full bg-vel-accent"
                  style={{ width: `${percent}%` }}
                />
              </span>
            </Link>
          </li>
        ))}
      </ol>
    </SideSection>
  );
}

export function WatchMatrix({ rows }: { rows: readonly HomeMonitorRow[] }) {
  const { t } = useTranslation();
  if (rows.length === 0) return null;
  return (
    <SideSection title={t('home.matrix')}>
      <ul className="m-0 flex list-none flex-col gap-1.5 p-0">
        {rows.slice(0, MATRIX_ROW_LIMIT).map((row) => (
          <li key={row.id}>
            <Link to={row.href} className="flex min-h-6 items-center gap-2 rounded-sm text-xs hover:bg-vel-surface-high/30">
              <span className="min-w-0 flex-1 truncate text-vel-text">{row.title}</span>
              <span
                className={mergeClassNames(
                  'shrink-0 rounded-sm px-1.5 text-[10px] leading-4',
                  row.ready ? 'bg-vel-green-tint text-vel-green-text' : 'bg-vel-surface-high/50 text-vel-warn',
                )}
              >
                {row.ready ? t('home.matrixReady') : t('home.matrixPending')}
              </span>
              <span className="shrink-0 tabular-nums text-vel-muted">{t('home.matrixNodes', { count: row.sourceCount })}</span>
            </Link>
          </li>
        ))}
      </ul>
    </SideSection>
  );
}

export interface HomeSideColumnsProps {
  rows: readonly HomeMonitorRow[];
  summary: MetricsSummary | null;
  clock: ReactNode;
}

export function HomeSideColumns({ rows, summary, clock }: HomeSideColumnsProps) {
  const { t } = useTranslation();
  return (
    <aside className="flex w-72 shrink-0 flex-col gap-4 overflow-y-auto xl:w-80">
      {clock}
      <SideSection title={t('home.todayBoard')}>
        <BoardCounts monitorCount={rows.length} summary={summary} />
      </SideSection>
      <HeatList rows={rows} />
      <WatchMatrix rows={rows} />
    </aside>
  );
}
