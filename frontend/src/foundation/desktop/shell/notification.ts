// System notifications sent through the shell's notification plugin.
import { Channel, invoke } from './core';

export interface PluginNotificationOptions {
  /** The plugin's 32-bit integer id of the notification. */
  id: number;
  title: string;
  body?: string;
  extra?: Record<string, unknown>;
  autoCancel?: boolean;
}

/** A click on a notification, as the plugin reports it. */
export interface PluginNotificationAction {
  actionId?: string;
  id?: number;
  title?: string;
  body?: string;
  extra?: Record<string, unknown>;
}

const ACTION_PERFORMED = 'actionPerformed';

export function sendNotification(options: PluginNotificationOptions): Promise<void> {
  return invoke<void>('plugin:notification|notify', { options });
}

/** A listener registered with the plugin; `unregister` asks the plugin to forget it. */
export class PluginListener {
  readonly event: string;
  readonly channelId: number;

  constructor(event: string, channelId: number) {
    this.event = event;
    this.channelId = channelId;
  }

  unregister(): Promise<void> {
    return invoke<void>('plugin:notification|remove_listener', { event: this.event, channelId: this.channelId });
  }
}

/** Listens for clicks on the plugin's notifications. */
export async function registerActionListener(
  handler: (action: PluginNotificationAction) => void,
): Promise<PluginListener> {
  const channel = new Channel<PluginNotificationAction>(handler);
  const args = { event: ACTION_PERFORMED, handler: channel.id };
  try {
    await invoke<void>('plugin:notification|register_listener', args);
  } catch {
    // Older plugin builds know the command only by its camel-case name.
    await invoke<void>('plugin:notification|registerListener', args);
  }
  return new PluginListener(ACTION_PERFORMED, channel.id);
}
