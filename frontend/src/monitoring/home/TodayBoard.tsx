// Today's counts: the monitors on the board, the gate's decisions today and how many it filtered.
import { useTranslation } from 'react-i18next';
import { mergeClassNames } from '../../foundation/ui/mergeClassNames';
import type { MetricsSummary } from '../api/monitorRecords';
import { formatBoardCount } from './homeRules';

export interface BoardCountsProps {
  monitorCount: number;
  summary: MetricsSummary | null;
  className?: string;
}

export function BoardCounts({ monitorCount, summary, className }: BoardCountsProps) {
  const { t } = useTranslation();
  const figures: Array<[string, string]> = [
    [formatBoardCount(monitorCount), t('home.boardMonitors')],
    [formatBoardCount(summary?.gateStats?.total), t('home.boardJudged')],
    [formatBoardCount(summary?.gateStats?.drop), t('home.boardNoise')],
  ];
  return (
    <dl className={mergeClassNames('grid grid-cols-3 gap-3', className)}>
      {figures.map(([value, label]) => (
        <div key={label} className="flex min-w-0 flex-col-reverse">
          <dt className="truncate text-[11px] text-vel-muted">{label}</dt>
          <dd className="font-serif text-2xl font-semibold tabular-nums text-vel-text">{value}</dd>
        </div>
      ))}
    </dl>
  );
}
