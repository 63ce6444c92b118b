// The pages of the route table that later features replace, one stand-in each.
import type { ReactNode } from 'react';
import { Outlet, useParams } from 'react-router';
import { useTranslation } from 'react-i18next';
import { useLayoutMode } from '../useLayoutMode';
import { GuestPlaceholderPage, PlaceholderPage } from './PlaceholderPage';

export const OfficialOnboardingPage = () => <GuestPlaceholderPage titleKey="monitors.official.onboardingTitle" />;

/** Lets "/app" through until the onboarding check exists. */
export function OfficialOnboardingGate({ children }: { children?: ReactNode }) {
  return <>{children}</>;
}

export const HomePage = () => <PlaceholderPage titleKey="nav.home" />;
export const NotificationsPage = () => <PlaceholderPage titleKey="notifications.title" />;
export const NotificationDetailPage = () => <PlaceholderPage titleKey="notifications.detail" />;
export const ManagePage = () => <PlaceholderPage titleKey="nav.manage" />;
export const MonitorSettingsRoute = () => <PlaceholderPage titleKey="monitors.settings" />;
export const LegacyTimelineRedirect = () => <PlaceholderPage titleKey="monitors.timeline" />;
export const MonitorsPage = () => <PlaceholderPage titleKey="nav.monitors" />;
export const DevelopmentsTab = () => <PlaceholderPage titleKey="monitors.developments.tab" />;
export const GateDecisionsTab = () => <PlaceholderPage titleKey="monitors.gateDecisions.tab" />;
export const EvidenceTab = () => <PlaceholderPage titleKey="monitors.evidenceLibrary" />;

/** The monitor workspace: the list pane beside the page on the desktop layout. */
export function MonitorRouteLayout() {
  const { t } = useTranslation();
  const desktop = useLayoutMode() === 'desktop';
  if (!desktop) return <Outlet />;
  return (
    <div className="flex min-h-full">
      <aside
        aria-label={t('monitors.listTitle')}
        className="w-[320px] shrink-0 border-r border-vel-border/15 bg-vel-surface/40 px-5 py-6"
      >
        <h2 className="font-serif text-sm font-semibold tracking-[0.04em] text-vel-text">{t('monitors.listTitle')}</h2>
        <p className="mt-3 text-xs text-vel-muted/70">{t('workspace.empty')}</p>
      </aside>
      <div className="min-w-0 flex-1">
        <Outlet />
      </div>
    </div>
  );
}

/** A monitor's intelligence tabs. */
export function MonitorIntelLayout() {
  const { id = '' } = useParams();
  return (
    <div data-monitor-id={id}>
      <Outlet />
    </div>
  );
}
