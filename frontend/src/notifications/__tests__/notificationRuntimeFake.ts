// The realtime runtime as a fake whose subscribers a test calls by hand:
// vi.mock(<path of notificationRuntime>, () => import(<this file>)), then `pushLive(id)`.
import { act } from '@testing-library/react';
import type { RealtimeNotification } from '../api/notificationTypes';

export const subscribers = new Set<(payload: RealtimeNotification) => void>();

export const notificationRuntime = {
  subscribe: (fn: (payload: RealtimeNotification) => void) => {
    subscribers.add(fn);
    return () => subscribers.delete(fn);
  },
  watchStarts: () => () => undefined,
  generation: () => 1,
};

/** Hands every subscriber a new notification's event. */
export function pushLive(notificationId: string): void {
  act(() => subscribers.forEach((fn) => fn({ notificationId })));
}
