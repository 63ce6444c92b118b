// The page's root. The application-wide services mount in a fixed order (their effects run in
// that order after the first render), then the route table. The root expects a history router
// around it.
import { DesktopBoot } from '../foundation/boot/DesktopBoot';
import { ExternalLinkInterceptor } from '../foundation/boot/ExternalLinkInterceptor';
import { ClientUpdateDialog } from '../foundation/clientUpdate/ClientUpdateDialog';
import { ThemeSync } from '../foundation/theme/ThemeSync';
import { OverlayErrorBoundary } from '../foundation/frame/RouteErrorBoundary';
import { PageFocus } from '../foundation/frame/pageFocus';
import { ConfirmProvider } from '../foundation/ui/ConfirmProvider';
import { Toaster } from '../foundation/ui/Toaster';
import { InAppAlertStack } from '../notifications/components/InAppAlertStack';
import { NotificationNavigatorBinder } from '../notifications/components/NotificationNavigatorBinder';
import { NotificationRuntimeBootstrap } from '../notifications/components/NotificationRuntimeBootstrap';
import '../notifications/notificationsFeature';
import { AppRoutes } from './AppRoutes';
import { SessionBoot } from './SessionBoot';

export function AppRoot() {
  return (
    <ConfirmProvider>
      <ThemeSync />
      <SessionBoot />
      <DesktopBoot />
      <ExternalLinkInterceptor />
      <NotificationRuntimeBootstrap />
      <NotificationNavigatorBinder />
      <OverlayErrorBoundary label="in-app alerts">
        <InAppAlertStack />
      </OverlayErrorBoundary>
      <OverlayErrorBoundary label="client update">
        <ClientUpdateDialog />
      </OverlayErrorBoundary>
      <AppRoutes />
      {/* Every page shows the toasts raised on it, the sign-in and legal pages too. */}
      <OverlayErrorBoundary label="toasts">
        <Toaster />
      </OverlayErrorBoundary>
      <PageFocus />
    </ConfirmProvider>
  );
}
