// The official catalogue ("Hot topics"): inline under the rows on narrow windows, a rail beside
// them from 1024 px.
import type { ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { Link } from 'react-router';
import { monitorOverviewPath } from '../../foundation/frame/monitorPaths';
import { busyControlProps } from '../../foundation/ui/busyControl';
import { mergeClassNames } from '../../foundation/ui/mergeClassNames';
import type { OfficialMonitor } from '../api/monitorRecords';
import { catalogueTitle } from '../onboarding/catalogueTitle';
import { activityLevel } from '../workspace/activityLevel';
import { MonitorSpine } from '../workspace/MonitorSpine';
import { CATALOG_PAGE_SIZE } from './useOfficialCatalogue';

export type CatalogVariant = 'inline' | 'rail';

/** The catalogue's entries; each carries its official monitor's id. */
export const CATALOG_ENTRY_SELECTOR = '[data-catalog-id]';

export interface OfficialCatalogProps {
  items: readonly OfficialMonitor[];
  loading: boolean;
  subscribingId: string | null;
  onSubscribe: (id: string) => void;
  canShuffle?: boolean;
  onShuffle?: () => void;
  totalCount: number;
  variant?: CatalogVariant;
}

const ACTION =
  'shrink-0 rounded-sm border border-vel-border/40 px-2 py-0.5 text-xs text-vel-text transition-colors hover:bg-vel-surface-high/50';

export type CatalogActionProps = { children: ReactNode; busy?: boolean } & (
  | { as: 'link'; to: string }
  | { as?: 'button'; onClick: () => void }
);

export function CatalogAction(props: CatalogActionProps) {
  if (props.as === 'link') {
    return (
      <Link to={props.to} className={ACTION}>
        {props.children}
      </Link>
    );
  }
  return (
    <button
      type="button"
      {...busyControlProps({ busy: props.busy, onClick: props.onClick })}
      className={mergeClassNames(ACTION, props.busy && 'cursor-wait opacity-50 hover:bg-transparent')}
    >
      {props.children}
    </button>
  );
}

function sectionClass(variant: CatalogVariant): string {
  return mergeClassNames(
    'flex flex-col rounded-sm border border-vel-border/30 bg-vel-surface/60 p-4',
    variant === 'rail' ? 'h-full min-h-0' : 'mb-6',
  );
}

function CatalogHeading({ children }: { children?: ReactNode }) {
  const { t } = useTranslation();
  return (
    <>
      <div className="flex items-baseline gap-2">
        <h2 className="font-serif text-base font-semibold text-vel-text">{t('monitors.official.catalogTitle')}</h2>
        {children}
      </div>
      <p className="mt-1 text-xs text-vel-muted">{t('monitors.official.catalogDesc')}</p>
    </>
  );
}

export function OfficialCatalogSkeleton({ rail = false }: { rail?: boolean }) {
  return (
    <section aria-busy="true" className={sectionClass(rail ? 'rail' : 'inline')}>
      <CatalogHeading />
      <ul className="mt-3 space-y-2">
        {Array.from({ length: CATALOG_PAGE_SIZE }, (_, index) => (
          <li key={index} className="h-10 animate-pulse rounded-sm bg-vel-surface-high/40" />
        ))}
      </ul>
    </section>
  );
}

function CatalogEntry({ item, subscribing, onSubscribe, inline }: { item: OfficialMonitor; subscribing: boolean; onSubscribe: (id: string) => void; inline: boolean }) {
  const { t } = useTranslation();
  const fresh = typeof item.newLast24h === 'number' && Number.isFinite(item.newLast24h) ? item.newLast24h : 0;
  const heat = typeof item.heatIndex === 'number' && Number.isFinite(item.heatIndex) ? item.heatIndex : undefined;
  const title = catalogueTitle(item);
  return (
    <li data-catalog-id={item.id} className="flex items-center gap-3 py-2">
      <MonitorSpine title={item.title} intensity={activityLevel(heat, fresh, false)} size="sm" />
      <div className="min-w-0 flex-1">
        <p title={title.text} className={mergeClassNames('line-clamp-2 text-sm font-medium', title.untitled ? 'text-vel-muted' : 'text-vel-text')}>
          {title.text}
        </p>
        {inline && item.description && (
          <p title={item.description} className="truncate text-xs text-vel-muted">
            {item.description}
          </p>
        )}
        <p className="mt-0.5 text-[11px] text-vel-muted/80">
          {item.subscribed && `${t('monitors.official.subscribed')} · `}
          {t('monitors.official.metric24h', { count: fresh })} · {item.sourceCount ?? 0} {t('monitors.col.sources')}
        </p>
      </div>
      {item.subscribed ? (
        <CatalogAction as="link" to={monitorOverviewPath(item.id)}>
          {t('monitors.official.open')}
        </CatalogAction>
      ) : (
        <CatalogAction busy={subscribing} onClick={() => onSubscribe(item.id)}>
          {t(subscribing ? 'common.loading' : 'monitors.official.subscribe')}
        </CatalogAction>
      )}
    </li>
  );
}

export function OfficialCatalog({
  items,
  loading,
  subscribingId,
  onSubscribe,
  canShuffle = false,
  onShuffle,
  totalCount,
  variant = 'inline',
}: OfficialCatalogProps) {
  const { t } = useTranslation();
  if (items.length === 0) return loading ? <OfficialCatalogSkeleton rail={variant === 'rail'} /> : null;
  const title = t('monitors.official.catalogTitle');
  return (
    <section aria-label={title} className={sectionClass(variant)}>
      <CatalogHeading>
        <span className="font-mono text-xs text-vel-muted/70">{totalCount}</span>
        {canShuffle && onShuffle && (
          <button type="button" onClick={onShuffle} className="ml-auto text-xs text-vel-muted underline underline-offset-2 hover:text-vel-text">
            {t('monitors.official.onboardingShuffle')}
          </button>
        )}
      </CatalogHeading>
      <ul className={mergeClassNames('mt-2 divide-y divide-vel-border/15', variant === 'rail' && 'min-h-0 flex-1 overflow-y-auto')}>
        {items.map((item) => (
          <CatalogEntry key={item.id} item={item} subscribing={item.id === subscribingId} onSubscribe={onSubscribe} inline={variant === 'inline'} />
        ))}
      </ul>
    </section>
  );
}
