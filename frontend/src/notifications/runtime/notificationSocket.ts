// The realtime connection to the service's notification channel.
//
// The client library reconnects by itself after a lost transport, but not after the service sent
// the connection away or refused its handshake; then this module tries again itself, with the same
// growing delay, so the page never stays offline without saying so.
import { io, type Socket } from 'socket.io-client';
import { apiClient } from '../../foundation/api/apiClient';
import { API_BASE_URL, getApiOrigin } from '../../foundation/api/apiBaseUrl';
import { useSessionStore } from '../../foundation/session/useSessionStore';
import type { RealtimeNotification } from '../api/notificationTypes';

export const NOTIFICATIONS_NAMESPACE = '/notifications';
export const NOTIFICATION_CREATED_EVENT = 'notification.created';
export const RECONNECT_DELAY_MS = 1000;
export const RECONNECT_DELAY_MAX_MS = 30000;
const SERVER_DISCONNECT = 'io server disconnect';

export interface NotificationSocketHandlers {
  onCreated?(payload: RealtimeNotification): void;
  /** Every connection, the first and each one after a loss. */
  onConnect?(): void;
  onDisconnect?(reason: string): void;
  /** The library's own reconnection succeeded, after `attempt` tries. */
  onReconnect?(attempt: number): void;
  /** The service refused the handshake; a new try follows after the backoff delay. */
  onRefused?(reason: string): void;
}

export interface NotificationSocket {
  start(handlers: NotificationSocketHandlers): void;
  stop(): void;
  isStarted(): boolean;
}

/** A payload the page can use: an object whose notificationId is text. */
export function isRealtimeNotification(payload: unknown): payload is RealtimeNotification {
  return (
    typeof payload === 'object' &&
    payload !== null &&
    typeof (payload as { notificationId?: unknown }).notificationId === 'string'
  );
}

/** The delay before retry `attempt` (0 first): doubling from 1 s up to 30 s, spread by ±50 %. */
export function retryDelayMs(attempt: number, random: () => number = Math.random): number {
  const base = Math.min(RECONNECT_DELAY_MAX_MS, RECONNECT_DELAY_MS * 2 ** Math.min(attempt, 16));
  const spread = base * 0.5 * (2 * random() - 1);
  return Math.round(Math.min(RECONNECT_DELAY_MAX_MS, Math.max(RECONNECT_DELAY_MS / 2, base + spread)));
}

/** The channel's address: the API's origin (the REST client's base, as it is now) and the namespace. */
export function notificationChannelUrl(): string {
  const base = typeof apiClient.defaults.baseURL === 'string' ? apiClient.defaults.baseURL : API_BASE_URL;
  return `${getApiOrigin(base)}${NOTIFICATIONS_NAMESPACE}`;
}

function createNotificationSocket(): NotificationSocket {
  let socket: Socket | null = null;
  let handlers: NotificationSocketHandlers = {};
  let started = false;
  let retryTimer: ReturnType<typeof setTimeout> | null = null;
  let retries = 0;

  const clearRetry = () => {
    if (retryTimer !== null) clearTimeout(retryTimer);
    retryTimer = null;
  };

  const retryLater = (current: Socket) => {
    if (retryTimer !== null) return;
    const delay = retryDelayMs(retries);
    retries += 1;
    console.warn(`[notificationRuntime] realtime connection lost; trying again in ${delay} ms`);
    retryTimer = setTimeout(() => {
      retryTimer = null;
      if (socket === current && !current.connected && !current.active) current.connect();
    }, delay);
  };

  return {
    start(given) {
      if (started) return;
      const token = useSessionStore.getState().token;
      if (!token) return;
      handlers = given;
      started = true;
      retries = 0;
      const current = io(notificationChannelUrl(), {
        path: '/socket.io',
        transports: ['websocket', 'polling'],
        auth: { token },
        reconnection: true,
        reconnectionAttempts: Infinity,
        reconnectionDelay: RECONNECT_DELAY_MS,
        reconnectionDelayMax: RECONNECT_DELAY_MAX_MS,
      });
      socket = current;
      current.on('connect', () => {
        retries = 0;
        clearRetry();
        handlers.onConnect?.();
      });
      current.on('disconnect', (reason) => {
        handlers.onDisconnect?.(reason);
        if (reason === SERVER_DISCONNECT) retryLater(current);
      });
      current.on('connect_error', (error) => {
        // While the library is still reconnecting on its own, it needs no help.
        if (current.active) return;
        handlers.onRefused?.(error.message);
        retryLater(current);
      });
      current.io.on('reconnect', (attempt) => handlers.onReconnect?.(attempt));
      current.on(NOTIFICATION_CREATED_EVENT, (payload: unknown) => {
        if (isRealtimeNotification(payload)) handlers.onCreated?.(payload);
      });
    },

    stop() {
      if (!socket) return;
      clearRetry();
      socket.removeAllListeners();
      socket.io.off('reconnect');
      socket.disconnect();
      socket = null;
      handlers = {};
      started = false;
    },

    isStarted: () => started,
  };
}

let notificationSocket: NotificationSocket | null = null;

/** The page's one notification socket, made on first use. */
export function getNotificationSocket(): NotificationSocket {
  notificationSocket ??= createNotificationSocket();
  return notificationSocket;
}
