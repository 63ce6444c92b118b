// The pages of the route table that later features replace, one stand-in each.
import { Outlet, useParams } from 'react-router';
import { PlaceholderPage } from './PlaceholderPage';

export const HomePage = () => <PlaceholderPage titleKey="nav.home" />;
export const NotificationsPage = () => <PlaceholderPage titleKey="notifications.title" />;
export const NotificationDetailPage = () => <PlaceholderPage titleKey="notifications.detail" />;
export const ManagePage = () => <PlaceholderPage titleKey="nav.manage" />;
export const MonitorSettingsRoute = () => <PlaceholderPage titleKey="monitors.settings" />;
export const LegacyTimelineRedirect = () => <PlaceholderPage titleKey="monitors.timeline" />;
export const DevelopmentsTab = () => <PlaceholderPage titleKey="monitors.developments.tab" />;
export const GateDecisionsTab = () => <PlaceholderPage titleKey="monitors.gateDecisions.tab" />;
export const EvidenceTab = () => <PlaceholderPage titleKey="monitors.evidenceLibrary" />;

/** A monitor's intelligence tabs. */
export function MonitorIntelLayout() {
  const { id = '' } = useParams();
  return (
    <div data-monitor-id={id}>
      <Outlet />
    </div>
  );
}
