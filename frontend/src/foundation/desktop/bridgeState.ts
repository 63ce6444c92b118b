// The bridge's module state. Nothing is set up when the module loads; the
// caches fill on first use and last until the page is reloaded.
import type { SharedListener } from './sharedListener';

export type KnownDesktopPlatform = 'windows' | 'macos';

export interface BridgeState {
  /** Cached answer of is_desktop_native_notification_available; false outside the shell and after a failure. */
  nativeNotificationAvailable: boolean | undefined;
  /** Learned from the device information; any other platform is not cached. */
  desktopPlatform: KnownDesktopPlatform | undefined;
  /** Notification-plugin integer id → the service's notification id, in insertion order. */
  pluginNotificationIds: Map<number, string>;
  /** The next plugin notification id to hand out. */
  nextPluginNotificationId: number;
  /** The "desktop-notification-activated" listener, once first wired. */
  activationListener: SharedListener | null;
  /** The notification plugin's action listener, once first wired. */
  pluginActionListener: SharedListener | null;
}

function initialState(): BridgeState {
  return {
    nativeNotificationAvailable: undefined,
    desktopPlatform: undefined,
    pluginNotificationIds: new Map(),
    nextPluginNotificationId: 1,
    activationListener: null,
    pluginActionListener: null,
  };
}

export const bridgeState: BridgeState = initialState();

/**
 * For tests: back to the state of a fresh page, optionally with the next
 * plugin notification id seeded (so the wrap after 2147483647 is reachable).
 */
export function resetDesktopBridgeStateForTests(seed: { nextPluginNotificationId?: number } = {}): void {
  Object.assign(bridgeState, initialState(), seed);
}
