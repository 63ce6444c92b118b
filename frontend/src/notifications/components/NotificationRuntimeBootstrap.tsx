import { useNotificationRuntimeBootstrap } from '../hooks/useNotificationRuntimeBootstrap';

/** The root's place for the runtime bootstrap. Renders nothing. */
export function NotificationRuntimeBootstrap() {
  useNotificationRuntimeBootstrap();
  return null;
}
