import { ChevronsLeft, ChevronsRight, LogOut } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { NavLink, Outlet } from 'react-router';
import { BrandLockup } from '../ui/BrandLockup';
import { mergeClassNames } from '../ui/mergeClassNames';
import { useWorkspaceLayoutStore } from '../workspace/useWorkspaceLayoutStore';
import { AppTopBarProvider } from './appTopBar';
import { FeedReaderMount } from './feedReaderMount';
import { OverlayErrorBoundary, RouteErrorBoundary } from './RouteErrorBoundary';
import { NAV_ITEMS, type NavItem } from './navItems';
import { UnreadBadge } from './UnreadBadge';
import { useShellUnreadCount } from './unreadCount';
import { usePageFocusOnMount } from './pageFocus';
import { useScrollMemory } from './useScrollMemory';
import { useSignOut } from './useSignOut';

/** Width of the navigation rail, expanded and collapsed. */
export const NAV_RAIL_WIDTH = { expanded: 216, collapsed: 64 } as const;

// Written out whole so the style sheet's scanner finds them.
const RAIL_IDLE = 'text-[#eadcc0] hover:bg-black/25 hover:text-[#f3ead4]';
const RAIL_ACTIVE = 'tex-leather-dark text-[#f3ead4]';

function RailItem({ item, collapsed, unread }: { item: NavItem; collapsed: boolean; unread: number }) {
  const { t } = useTranslation();
  const label = t(item.labelKey);
  const Icon = item.icon;
  return (
    <NavLink
      to={item.to}
      end={item.end}
      title={label}
      className={({ isActive }) =>
        mergeClassNames(
          'relative flex h-10 items-center rounded-md transition-colors',
          collapsed ? 'justify-center px-0' : 'gap-3 px-3',
          isActive ? RAIL_ACTIVE : RAIL_IDLE,
        )
      }
    >
      <Icon aria-hidden="true" size={17} strokeWidth={1.75} className="shrink-0" />
      {!collapsed && <span className="truncate font-serif text-[13px] tracking-[0.02em]">{label}</span>}
      {item.badge === 'notifications' && (
        <UnreadBadge
          count={unread}
          className={mergeClassNames(
            'rounded-sm bg-vel-surface text-vel-text shadow-sm',
            collapsed ? 'absolute -top-1 -right-1 h-3.5 min-w-3.5 px-0.5 text-[9px]' : 'ml-auto',
          )}
        />
      )}
    </NavLink>
  );
}

/** The desktop frame: the navigation rail beside the page. */
export function DesktopShell() {
  const { t } = useTranslation();
  const collapsed = useWorkspaceLayoutStore((state) => state.navCollapsed);
  const toggleNavCollapsed = useWorkspaceLayoutStore((state) => state.toggleNavCollapsed);
  const unread = useShellUnreadCount();
  const signOut = useSignOut();
  const main = useScrollMemory('main');
  usePageFocusOnMount();
  const width = collapsed ? NAV_RAIL_WIDTH.collapsed : NAV_RAIL_WIDTH.expanded;
  const toggleLabel = t(collapsed ? 'workspace.expandNav' : 'workspace.collapseNav');
  const logoutLabel = t('nav.logout');
  const footerButton = mergeClassNames(
    'flex h-9 w-full items-center rounded-md text-[12px] transition-colors',
    RAIL_IDLE,
    collapsed ? 'justify-center' : 'gap-3 px-3',
  );

  return (
    <div className="flex h-full min-h-0">
      <aside
        data-testid="nav-rail"
        style={{ width }}
        className="tex-wood relative flex shrink-0 flex-col shadow-[inset_-10px_0_14px_-10px_rgb(0_0_0/0.6)] transition-[width] duration-200"
      >
        <div className={mergeClassNames('flex h-16 shrink-0 items-center', collapsed ? 'justify-center' : 'px-5')}>
          <BrandLockup variant={collapsed ? 'icon' : 'sidebar'} to="/app/home" className="text-[#f3ead4]" />
        </div>
        <div className="mx-4 border-t border-dashed border-[#f3ead4]/20" />
        <nav aria-label={t('a11y.primaryNav')} className="flex-1 overflow-y-auto px-2.5 pt-4">
          <ul className="flex flex-col gap-1">
            {NAV_ITEMS.filter((item) => item.desktop !== false).map((item) => (
              <li key={item.id}>
                <RailItem item={item} collapsed={collapsed} unread={unread} />
              </li>
            ))}
          </ul>
        </nav>
        <div className="flex shrink-0 flex-col gap-1 border-t border-dashed border-[#f3ead4]/20 px-2.5 py-3">
          <button
            type="button"
            onClick={toggleNavCollapsed}
            aria-label={toggleLabel}
            title={toggleLabel}
            className={footerButton}
          >
            {collapsed ? (
              <ChevronsRight aria-hidden="true" size={16} />
            ) : (
              <>
                <ChevronsLeft aria-hidden="true" size={16} />
                <span>{t('workspace.collapseNav')}</span>
              </>
            )}
          </button>
          <button
            type="button"
            onClick={() => void signOut()}
            aria-label={logoutLabel}
            title={logoutLabel}
            className={footerButton}
          >
            <LogOut aria-hidden="true" size={16} />
            {!collapsed && <span>{logoutLabel}</span>}
          </button>
        </div>
      </aside>
      <div className="flex min-h-0 min-w-0 flex-1 flex-col">
        <AppTopBarProvider>
          <main ref={main} tabIndex={-1} className="tex-linen min-h-0 flex-1 overflow-y-auto outline-none">
            <RouteErrorBoundary>
              <Outlet />
            </RouteErrorBoundary>
          </main>
        </AppTopBarProvider>
        <OverlayErrorBoundary label="feed reader">
          <FeedReaderMount />
        </OverlayErrorBoundary>
      </div>
    </div>
  );
}
