import { useTranslation } from 'react-i18next';
import { Link } from 'react-router';
import { joinClassNames } from './mergeClassNames';

export type BrandLockupVariant = 'sidebar' | 'auth' | 'compact' | 'icon';

export interface BrandLockupProps {
  variant: BrandLockupVariant;
  to: string;
  /**
   * Added to the link's own classes (placement, text colour), never setting what those set: the
   * sign-in screens draw the lockup first, so its classes are joined without merging.
   */
  className?: string;
}

const LOOK: Record<BrandLockupVariant, { mark: string; markSize: string; name: string | null; gap: string }> = {
  sidebar: {
    mark: '/mark.svg',
    markSize: 'size-5',
    name: 'text-[1.02rem] font-semibold tracking-[0.03em] whitespace-nowrap',
    gap: 'gap-1.5',
  },
  auth: {
    mark: '/mark-on-wood.svg',
    markSize: 'size-9',
    name: 'text-[22px] font-semibold tracking-wide',
    gap: 'gap-2.5',
  },
  compact: {
    mark: '/mark.svg',
    markSize: 'size-5',
    name: 'text-sm font-semibold tracking-wide',
    gap: 'gap-1.5',
  },
  icon: { mark: '/mark.svg', markSize: 'size-5', name: null, gap: '' },
};

export function BrandLockup({ variant, to, className }: BrandLockupProps) {
  const { t } = useTranslation();
  const look = LOOK[variant];
  const label = t('brand.ariaLabel');
  return (
    <Link
      to={to}
      aria-label={label}
      title={label}
      className={joinClassNames('inline-flex items-center transition-opacity hover:opacity-90', look.gap, className)}
    >
      <img src={look.mark} alt="" decoding="async" className={joinClassNames('shrink-0', look.markSize)} />
      {look.name !== null && (
        <span className={joinClassNames('brand-lockup', look.name)}>
          {t('brand.nameLeading')}
          {t('brand.nameAccent')}
        </span>
      )}
    </Link>
  );
}
