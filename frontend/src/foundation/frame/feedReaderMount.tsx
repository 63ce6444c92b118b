// The place in both app shells where the monitoring feature mounts its feed reader drawer, one
// for the whole application. Until the feature registers it the place stays empty.
import type { ReactNode } from 'react';
import { createHookPoint } from '../hookPoint';

const feedReaderDrawer = createHookPoint<() => ReactNode>(() => null);

/** Registers what the shells draw for the reader; the answer takes the registration back. */
export const registerFeedReaderDrawer = feedReaderDrawer.register;

export function FeedReaderMount() {
  return feedReaderDrawer.current()();
}
