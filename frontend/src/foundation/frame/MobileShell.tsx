import { LogOut } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { Link, Outlet, useLocation } from 'react-router';
import { BrandLockup } from '../ui/BrandLockup';
import { IconButton } from '../ui/Button';
import { mergeClassNames } from '../ui/mergeClassNames';
import { AppTopBarProvider } from './appTopBar';
import { FeedReaderMount } from './feedReaderMount';
import { OverlayErrorBoundary, RouteErrorBoundary } from './RouteErrorBoundary';
import { isMobileTabActive, NAV_ITEMS, type NavItem } from './navItems';
import { UnreadBadge } from './UnreadBadge';
import { useShellUnreadCount } from './unreadCount';
import { usePageFocusOnMount } from './pageFocus';
import { useScrollMemory } from './useScrollMemory';
import { useSignOut } from './useSignOut';

function Tab({ item, active, unread }: { item: NavItem; active: boolean; unread: number }) {
  const { t } = useTranslation();
  const Icon = item.icon;
  return (
    <Link
      to={item.to}
      aria-current={active ? 'page' : undefined}
      className={mergeClassNames(
        'flex h-full flex-1 flex-col items-center justify-center gap-1 transition-colors',
        active ? 'text-vel-gold' : 'text-vel-gold/65 hover:text-vel-gold',
      )}
    >
      <span className="relative">
        <Icon aria-hidden="true" size={18} strokeWidth={active ? 2.1 : 1.75} />
        {item.badge === 'notifications' && (
          <UnreadBadge
            count={unread}
            className="absolute -top-1.5 left-3 rounded-full bg-vel-danger text-white ring-1 ring-[#2c1e13]"
          />
        )}
      </span>
      <span className={mergeClassNames('text-[10px] leading-none tracking-[0.04em]', active && 'font-semibold')}>
        {t(item.labelKey)}
      </span>
    </Link>
  );
}

/** The mobile frame: a header, the page, and the tab bar fixed to the bottom edge. */
export function MobileShell() {
  const { t } = useTranslation();
  const { pathname } = useLocation();
  const unread = useShellUnreadCount();
  const signOut = useSignOut();
  const main = useScrollMemory('main');
  usePageFocusOnMount();
  const logoutLabel = t('nav.logout');

  return (
    <div className="flex h-full min-h-0 flex-col">
      <header className="tex-wood flex bg-[length:384px_768px] bg-center bg-repeat h-12 shrink-0 items-center justify-between px-4 shadow-[0_4px_10px_-6px_rgb(0_0_0/0.5)]">
        <BrandLockup variant="compact" to="/app/home" className="text-vel-gold" />
        <IconButton
          onClick={() => void signOut()}
          aria-label={logoutLabel}
          title={logoutLabel}
          className="size-9 text-vel-gold/80 enabled:hover:bg-black/25 enabled:hover:text-vel-gold"
        >
          <LogOut aria-hidden="true" size={18} />
        </IconButton>
      </header>
      <AppTopBarProvider>
        <main ref={main} tabIndex={-1} className="tex-linen min-h-0 flex-1 overflow-y-auto outline-none pb-[calc(3.5rem+env(safe-area-inset-bottom)+0.75rem)]">
          <div className="mx-auto w-full max-w-[80rem]">
            <RouteErrorBoundary>
              <Outlet />
            </RouteErrorBoundary>
          </div>
        </main>
      </AppTopBarProvider>
      <nav
        aria-label={t('a11y.primaryNav')}
        className="tex-wood fixed inset-x-0 bottom-0 bg-[length:384px_768px] bg-bottom bg-repeat z-40 pb-[env(safe-area-inset-bottom)] shadow-[0_-4px_12px_-6px_rgb(0_0_0/0.55)]"
      >
        <div className="mx-auto flex h-14 max-w-[80rem] items-stretch">
          {NAV_ITEMS.filter((item) => item.mobile !== false).map((item) => (
            <Tab key={item.id} item={item} active={isMobileTabActive(item, pathname)} unread={unread} />
          ))}
        </div>
      </nav>
      <OverlayErrorBoundary label="feed reader">
        <FeedReaderMount />
      </OverlayErrorBoundary>
    </div>
  );
}
