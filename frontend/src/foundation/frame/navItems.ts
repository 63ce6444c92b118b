import { Bell, House, LayoutDashboard, List, User, type LucideIcon } from 'lucide-react';

export interface NavItem {
  id: 'home' | 'monitors' | 'manage' | 'notifications' | 'me';
  to: string;
  /** Exact matching: a deeper path does not mark the item. */
  end: true;
  icon: LucideIcon;
  labelKey: string;
  desktop: boolean;
  mobile: boolean;
  badge?: 'notifications';
  /** The mobile tab bar's active test. */
  match?: (pathname: string) => boolean;
}

/** A monitor's own pages count as the topics tab on mobile; its settings and the manage page do not. */
function isMonitorWorkspacePath(pathname: string): boolean {
  if (pathname === '/app/monitors') return true;
  return pathname.startsWith('/app/monitors/') && !pathname.endsWith('/manage') && !pathname.includes('/settings');
}

export const NAV_ITEMS: readonly NavItem[] = [
  {
    id: 'home',
    to: '/app/home',
    end: true,
    icon: House,
    labelKey: 'nav.home',
    desktop: true,
    mobile: true,
    match: (pathname) => pathname === '/app/home',
  },
  {
    id: 'monitors',
    to: '/app/monitors',
    end: true,
    icon: LayoutDashboard,
    labelKey: 'nav.monitors',
    desktop: true,
    mobile: true,
    match: isMonitorWorkspacePath,
  },
  {
    id: 'manage',
    to: '/app/monitors/manage',
    end: true,
    icon: List,
    labelKey: 'nav.manage',
    desktop: true,
    mobile: false,
  },
  {
    id: 'notifications',
    to: '/app/notifications',
    end: true,
    icon: Bell,
    labelKey: 'nav.notifications',
    desktop: true,
    mobile: true,
    badge: 'notifications',
    match: (pathname) => pathname === '/app/notifications' || pathname.startsWith('/app/notifications/'),
  },
  {
    id: 'me',
    to: '/app/me',
    end: true,
    icon: User,
    labelKey: 'nav.profile',
    desktop: true,
    mobile: true,
    match: (pathname) => pathname === '/app/me',
  },
];

/** Whether a mobile tab is active for the path. */
export function isMobileTabActive(item: NavItem, pathname: string): boolean {
  return item.match ? item.match(pathname) : pathname === item.to;
}
