import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { busyControlProps } from '../../foundation/ui/busyControl';
import { intelPageCount } from './intelRules';

export interface IntelPagerProps {
  page: number;
  total: number;
  loading: boolean;
  onPage: (page: number) => void;
}

type Step = 'prev' | 'next';

/**
 * Previous / "Page n / m" / next under a tab's list; hidden when everything fits on one page. In a
 * column too narrow for the three side by side, they go on to a second line. While a page loads
 * the button that asked for it is busy and the other disabled.
 */
export function IntelPager({ page, total, loading, onPage }: IntelPagerProps) {
  const { t } = useTranslation();
  const [pressed, setPressed] = useState<Step | null>(null);
  if (!loading && pressed !== null) setPressed(null);
  const pages = intelPageCount(total);
  if (pages <= 1) return null;
  const button = 'rounded-md border border-vel-border px-3 py-1 text-sm disabled:opacity-40';
  const step = (which: Step, to: number, atEnd: boolean) =>
    busyControlProps({
      busy: loading && pressed === which,
      disabled: atEnd || loading,
      onClick: () => {
        setPressed(which);
        onPage(to);
      },
    });
  return (
    <nav className="mt-3 flex flex-wrap items-center justify-center gap-x-3 gap-y-2 text-sm whitespace-nowrap text-vel-muted">
      <button type="button" className={button} {...step('prev', Math.max(1, page - 1), page <= 1)}>
        {t('common.prevPage')}
      </button>
      <span>{t('common.pageOf', { page, total: pages })}</span>
      <button type="button" className={button} {...step('next', page + 1, page >= pages)}>
        {t('common.nextPage')}
      </button>
    </nav>
  );
}
