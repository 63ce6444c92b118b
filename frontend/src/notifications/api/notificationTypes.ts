// The records of the service's notification endpoints and of its realtime event.

/** One notification of the signed-in user. Times are ISO-8601 texts. */
export interface NotificationItem {
  id: string;
  /** The gate alert that woke it; may be empty. */
  alertId: string;
  title: string;
  body: string;
  monitorId: string;
  monitorTitle: string;
  /** "monitor_update" for the monitor as a whole; anything else is a development notification. */
  notificationKind: string;
  /** Anything but "updated" counts as "created". */
  developmentEvent: string;
  developmentId?: string | null;
  createdAt: string;
  /** Null while unread. */
  readAt: string | null;
  link?: string | null;
  sourceDisplayName?: string | null;
  authorScreenName?: string | null;
  sourceAvatarUrl?: string | null;
  urgencyScore?: number | null;
  reasonCode?: string | null;
  feedItemId?: string | null;
}

/** One page of the list endpoint; `total` counts every match on the service. */
export interface NotificationPage {
  items: NotificationItem[];
  total: number;
}

/** The payload of "notification.created". */
export interface RealtimeNotification {
  notificationId: string;
  title?: unknown;
  body?: unknown;
  monitorTitle?: unknown;
  severity?: unknown;
  createdAt?: unknown;
  /** Exactly true marks an event the service sends again. */
  replayed?: unknown;
}

/** What the service needs to know about this installation. Keys in this order. */
export interface DeviceRegistration {
  deviceId: string;
  platform: string;
  channel: 'desktop_ws';
  appVersion: string;
  osVersion: string;
  notificationEnabled: true;
}
