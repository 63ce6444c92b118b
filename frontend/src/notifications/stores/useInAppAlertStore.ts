// The in-app alerts: a short stack of the newest notifications over the page.
import { create } from 'zustand';
import type { RealtimeNotification } from '../api/notificationTypes';
import { textOf } from '../utils/text';

export const MAX_IN_APP_ALERTS = 3;
export const DEFAULT_ALERT_LIFETIME_MS = 12000;

export interface InAppAlert {
  /** The notification id, ":" and the push time. */
  id: string;
  notificationId: string;
  title: string;
  body: string;
  createdAt: string;
  /** The monitor's title, else the body, trimmed. */
  monitorTitle: string;
  severity: string;
  expiresAt: number;
}

export interface InAppAlertStore {
  /** Newest first; at most one per notification. */
  alerts: InAppAlert[];
  pushFromPayload(payload: RealtimeNotification, lifetimeMs?: number): void;
  dismiss(id: string): void;
  dismissAll(): void;
}

export function alertFromPayload(payload: RealtimeNotification, now: number, lifetimeMs: number): InAppAlert {
  const severity = textOf(payload.severity);
  return {
    id: `${payload.notificationId}:${now}`,
    notificationId: payload.notificationId,
    title: textOf(payload.title),
    body: textOf(payload.body),
    createdAt: textOf(payload.createdAt),
    monitorTitle: (textOf(payload.monitorTitle) || textOf(payload.body)).trim(),
    severity: severity || 'info',
    expiresAt: now + lifetimeMs,
  };
}

export const useInAppAlertStore = create<InAppAlertStore>()((set) => ({
  alerts: [],

  pushFromPayload(payload, lifetimeMs = DEFAULT_ALERT_LIFETIME_MS) {
    const alert = alertFromPayload(payload, Date.now(), lifetimeMs);
    set((state) => ({
      alerts: [alert, ...state.alerts.filter((held) => held.notificationId !== alert.notificationId)].slice(
        0,
        MAX_IN_APP_ALERTS,
      ),
    }));
  },

  dismiss: (id) => set((state) => ({ alerts: state.alerts.filter((alert) => alert.id !== id) })),
  dismissAll: () => set({ alerts: [] }),
}));
