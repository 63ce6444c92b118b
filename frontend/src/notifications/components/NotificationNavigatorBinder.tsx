import { useEffect } from 'react';
import { useNavigate } from 'react-router';
import { registerNotificationNavigator, unregisterNotificationNavigator, type NotificationNavigate } from '../utils/openNotification';

/** Lets openNotification navigate within the page. Renders nothing. */
export function NotificationNavigatorBinder() {
  const navigate = useNavigate();
  useEffect(() => {
    const go: NotificationNavigate = (path, state) => void navigate(path, state ? { state } : undefined);
    registerNotificationNavigator(go);
    return () => unregisterNotificationNavigator(go);
  }, [navigate]);
  return null;
}
