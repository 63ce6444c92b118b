import { useEffect } from 'react';
import { useNavigate } from 'react-router';
import { registerNotificationNavigator, unregisterNotificationNavigator } from '../utils/openNotification';

/** Lets openNotification navigate within the page. Renders nothing. */
export function NotificationNavigatorBinder() {
  const navigate = useNavigate();
  useEffect(() => {
    const go = (path: string) => void navigate(path);
    registerNotificationNavigator(go);
    return () => unregisterNotificationNavigator(go);
  }, [navigate]);
  return null;
}
