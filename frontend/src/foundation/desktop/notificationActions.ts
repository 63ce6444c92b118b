// A click on a system notification brings the window forward and opens the
// notification in it.
import { openRegisteredNotification } from './bridgeHooks';
import { bridgeState } from './bridgeState';
import type { NotificationActivatedPayload } from './desktopTypes';
import { SharedListener } from './sharedListener';
import { shellModules } from './shellModules';
import { isDesktopShell, warnBridge } from './shellPresence';
import { clearDesktopUserAttention, focusDesktopMainWindow } from './windowOps';
import type { PluginNotificationAction } from './shell/notification';

export const NOTIFICATION_ACTIVATED_EVENT = 'desktop-notification-activated';

export async function openNotificationFromDesktop(notificationId: string): Promise<void> {
  await focusDesktopMainWindow();
  await clearDesktopUserAttention();
  await openRegisteredNotification(notificationId);
}

function openFromClick(notificationId: string): void {
  openNotificationFromDesktop(notificationId).catch((error: unknown) =>
    warnBridge('openNotificationFromDesktop failed', error),
  );
}

function activationListener(): SharedListener {
  bridgeState.activationListener ??= new SharedListener(async (whileActive) => {
    const { listen } = await shellModules.event();
    return listen<NotificationActivatedPayload | null>(
      NOTIFICATION_ACTIVATED_EVENT,
      whileActive((event) => {
        const notificationId = event.payload?.notificationId;
        if (typeof notificationId === 'string' && notificationId !== '') openFromClick(notificationId);
      }),
    );
  });
  return bridgeState.activationListener;
}

/** The service's notification id behind a plugin action: its extra, else the id map. */
function actionTarget(action: PluginNotificationAction | null): string | undefined {
  const extraId = action?.extra?.notificationId;
  if (typeof extraId === 'string') return extraId;
  return typeof action?.id === 'number' ? bridgeState.pluginNotificationIds.get(action.id) : undefined;
}

function pluginActionListener(): SharedListener {
  bridgeState.pluginActionListener ??= new SharedListener(async (whileActive) => {
    const { registerActionListener } = await shellModules.notification();
    const listener = await registerActionListener(
      whileActive((action: PluginNotificationAction | null) => {
        const notificationId = actionTarget(action);
        if (notificationId) openFromClick(notificationId);
        else void focusDesktopMainWindow();
      }),
    );
    return () => listener.unregister();
  });
  return bridgeState.pluginActionListener;
}

/**
 * Listens for clicks on system notifications: the shell's activation event
 * and the notification plugin's actions. Answers one function that removes
 * both, or null when neither could be registered. Wiring again reuses the
 * listeners, so a click opens the notification once.
 */
export async function wireDesktopNotificationActions(): Promise<(() => void) | null> {
  if (!isDesktopShell()) return null;
  const removals: Array<() => void> = [];

  const activation = activationListener();
  try {
    await activation.acquire();
    removals.push(() => activation.release());
  } catch (error) {
    warnBridge('wire desktop-notification-activated failed', error);
  }

  const actions = pluginActionListener();
  try {
    await actions.acquire();
    removals.push(() => actions.release());
  } catch {
    // Without the plugin's listener, toasts still arrive through the activation event.
  }

  if (removals.length === 0) return null;
  return () => {
    for (const remove of removals) remove();
  };
}
