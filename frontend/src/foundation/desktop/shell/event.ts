// Listening for events that the shell emits to the page.
import { Channel, invoke } from './core';

/** What a listener receives: the event's name, the listener's id and the payload. */
export interface ShellEvent<T> {
  event: string;
  id: number;
  payload: T;
}

export type UnlistenFn = () => Promise<void>;

export function unlisten(event: string, eventId: number): Promise<void> {
  return invoke<void>('plugin:event|unlisten', { event, eventId });
}

/** Listens for `event` from any target; answers the function that stops listening. */
export async function listen<T>(event: string, handler: (event: ShellEvent<T>) => void): Promise<UnlistenFn> {
  const channel = new Channel<ShellEvent<T>>(handler);
  const eventId = await invoke<number>('plugin:event|listen', {
    event,
    target: { kind: 'Any' },
    handler: channel.id,
  });
  return () => unlisten(event, eventId);
}
