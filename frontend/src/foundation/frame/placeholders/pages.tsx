// The pages of the route table that later features replace, one stand-in each.
import type { ReactNode } from 'react';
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
