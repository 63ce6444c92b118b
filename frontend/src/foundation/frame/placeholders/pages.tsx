// The pages of the route table that later features replace, one stand-in each.
import { PlaceholderPage } from './PlaceholderPage';

export const HomePage = () => <PlaceholderPage titleKey="nav.home" />;
export const NotificationsPage = () => <PlaceholderPage titleKey="notifications.title" />;
export const NotificationDetailPage = () => <PlaceholderPage titleKey="notifications.detail" />;
