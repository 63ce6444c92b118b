import { useTranslation } from 'react-i18next';
import { intelPageCount } from './intelRules';

export interface IntelPagerProps {
  page: number;
  total: number;
  loading: boolean;
  onPage: (page: number) => void;
}

/**
 * Previous / "Page n / m" / next under a tab's list; hidden when everything fits on one page. In a
 * column too narrow for the three side by side, they go on to a second line.
 */
export function IntelPager({ page, total, loading, onPage }: IntelPagerProps) {
  const { t } = useTranslation();
  const pages = intelPageCount(total);
  if (pages <= 1) return null;
  const button = 'rounded-md border border-vel-border px-3 py-1 text-sm disabled:opacity-40';
  return (
    <nav className="mt-3 flex flex-wrap items-center justify-center gap-x-3 gap-y-2 text-sm whitespace-nowrap text-vel-muted">
      <button type="button" className={button} disabled={page <= 1 || loading} onClick={() => onPage(Math.max(1, page - 1))}>
        {t('common.prevPage')}
      </button>
      <span>{t('common.pageOf', { page, total: pages })}</span>
      <button type="button" className={button} disabled={page >= pages || loading} onClick={() => onPage(page + 1)}>
        {t('common.nextPage')}
      </button>
    </nav>
  );
}
