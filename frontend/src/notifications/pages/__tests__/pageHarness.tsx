// Renders the notification pages in a memory router with the confirmation dialog, and records
// where the address went.
import { act, render } from '@testing-library/react';
import { useLayoutEffect } from 'react';
import { MemoryRouter, Route, Routes, useLocation, useNavigate, type NavigateFunction } from 'react-router';
import { normalizeSessionUser } from '../../../foundation/session/authSession';
import { useSessionStore } from '../../../foundation/session/useSessionStore';
import { ConfirmProvider } from '../../../foundation/ui/ConfirmProvider';
import type { NotificationItem } from '../../api/notificationTypes';
import { useNotificationListStore } from '../../stores/useNotificationListStore';
import { useNotificationUnreadStore } from '../../stores/useNotificationUnreadStore';
import { NotificationDetailPage } from '../NotificationDetailPage';
import { NotificationsPage } from '../NotificationsPage';
import { notificationItem } from '../../__tests__/notificationFixture';

export const item = (id: string, fields: Partial<NotificationItem> = {}) =>
  notificationItem(id, { title: `Title ${id}`, monitorId: 'm1', monitorTitle: 'Batteries', createdAt: '2026-01-01T10:00:00Z', ...fields });

export function resetStores(): void {
  useNotificationListStore.getState().reset();
  useNotificationUnreadStore.getState().reset();
  useSessionStore.setState({
    token: 'token-1',
    user: normalizeSessionUser({ id: 'u1', email: 'demo@quorvel.test', username: 'demo', timeZone: 'UTC' }),
    impersonation: false,
  });
}

export function renderPages(entry: string) {
  const location = { current: '', navigate: (() => undefined) as NavigateFunction };
  function Probe() {
    const here = useLocation();
    const navigate = useNavigate();
    useLayoutEffect(() => {
      location.current = here.pathname + here.search;
      location.navigate = navigate;
    }, [here, navigate]);
    return null;
  }
  render(
    <MemoryRouter initialEntries={[entry]}>
      <ConfirmProvider>
        <Routes>
          <Route path="/app/notifications" element={<NotificationsPage />} />
          <Route path="/app/notifications/:id" element={<NotificationDetailPage />} />
          <Route path="*" element={null} />
        </Routes>
        <Probe />
      </ConfirmProvider>
    </MemoryRouter>,
  );
  return location;
}

/** Lets pending promise callbacks run. */
export const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));
