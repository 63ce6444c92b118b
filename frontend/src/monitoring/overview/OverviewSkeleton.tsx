// Placeholders of the overview while its intelligence and developments load.
import { useTranslation } from 'react-i18next';
import { Link } from 'react-router';
import { decisionsPath, developmentsPath, evidencePath } from '../../foundation/frame/monitorPaths';
import { mergeClassNames } from '../../foundation/ui/mergeClassNames';
import type { Monitor } from '../api/monitorRecords';

const bar = 'rounded bg-vel-border/25';

export function DevelopmentListSkeleton({
  count = 3,
  showLabel = true,
  busy = true,
}: {
  count?: number;
  showLabel?: boolean;
  /** False once nothing is on its way any more: the placeholders stay, silent. */
  busy?: boolean;
}) {
  const { t } = useTranslation();
  return (
    <div aria-busy={busy} aria-live={busy ? 'polite' : undefined} className="flex flex-col gap-4">
      {Array.from({ length: count }, (_, index) => (
        <div key={index} className={mergeClassNames('flex flex-col gap-2', busy && 'animate-pulse')}>
          <div className="flex items-center justify-between gap-3">
            <span className={`h-3.5 w-[58%] max-w-[24rem] ${bar}`} />
            <span className={`h-2.5 w-10 ${bar}`} />
          </div>
          <span className={`h-2.5 w-full ${bar}`} />
          <span className={`h-2.5 w-[82%] ${bar}`} />
          <span className={`h-2 w-24 ${bar}`} />
        </div>
      ))}
      {showLabel && busy && <p className="text-center text-xs text-vel-muted">{t('common.loading')}</p>}
    </div>
  );
}

/**
 * The overview's body before its intelligence arrives, inside the same panel (title, share button)
 * as the loaded one. Not busy when nothing more will arrive (a failed creation): it then stays
 * under the error.
 */
export function OverviewSkeleton({ monitor, busy = true }: { monitor: Monitor; busy?: boolean }) {
  const { t } = useTranslation();
  return (
    <div aria-busy={busy} className="flex flex-col gap-4">
      <span className={mergeClassNames('h-2.5 w-32', bar, busy && 'animate-pulse')} />
      <nav className="flex flex-wrap gap-4 text-sm">
        <Link to={developmentsPath(monitor.id)}>{t('monitors.developments.tab')}</Link>
        <Link to={decisionsPath(monitor.id)}>{t('monitors.gateDecisions.tab')}</Link>
        <Link to={evidencePath(monitor.id)}>{t('monitors.evidenceLibrary')}</Link>
      </nav>
      {monitor.description && <p className="text-sm text-vel-muted">{monitor.description}</p>}
      <section className="flex flex-col gap-3">
        <div className="flex items-baseline gap-2">
          <h2 className="font-serif text-base font-semibold text-vel-text">{t('monitors.developments.tab')}</h2>
          <span className="text-xs text-vel-muted">{t('monitors.narrativeWindow30d')}</span>
          <Link to={developmentsPath(monitor.id)} className="ml-auto text-xs text-vel-accent">
            {t('monitors.viewAllDevelopments')}
          </Link>
        </div>
        <DevelopmentListSkeleton count={3} busy={busy} />
      </section>
      <section className="flex flex-col gap-2">
        <h2 className="font-serif text-base font-semibold text-vel-text">{t('monitors.weeklyBrief')}</h2>
        {['100%', '92%', '78%', '85%'].map((width) => (
          <span key={width} style={{ width }} className={mergeClassNames('h-2.5', bar, busy && 'animate-pulse')} />
        ))}
      </section>
    </div>
  );
}
