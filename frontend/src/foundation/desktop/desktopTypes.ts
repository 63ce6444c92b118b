// Shapes that cross the page/shell boundary through the desktop bridge.
import type { DownloadEvent } from './shell/updater';

/** The shell's description of this installation. */
export interface DesktopDeviceInfo {
  deviceId: string;
  platform: string;
  appVersion: string;
  osVersion: string;
}

/** Payload of the shell's "desktop-notification-activated" event. */
export interface NotificationActivatedPayload {
  notificationId?: unknown;
}

export type DesktopNotificationPermission = 'granted' | 'denied' | 'default' | 'unsupported';

export interface DesktopNotificationRequest {
  title: string;
  body: string;
  /** The service's notification id. */
  notificationId: string;
}

export type DesktopUpdateDownloadEvent = DownloadEvent;

/** An update that the shell's updater found. */
export interface DesktopUpdate {
  readonly currentVersion: string;
  readonly version: string;
  readonly date: string | null;
  readonly body: string | null;
  /** Resolves once the package is downloaded and verified. */
  download(onEvent?: (event: DesktopUpdateDownloadEvent) => void): Promise<void>;
  /** Refuses with "Update.install called before Update.download" when nothing was downloaded. */
  install(): Promise<void>;
  /** Closes the downloaded bytes, then the update. */
  close(): Promise<void>;
}
