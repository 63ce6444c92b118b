// The place in both app shells where the monitoring feature mounts its feed reader drawer, one
// for the whole application. Until the feature registers it the place stays empty.
import type { ComponentType } from 'react';
import { createHookPoint } from '../hookPoint';

const feedReaderDrawer = createHookPoint<ComponentType | null>(null);

/** Registers the shells' reader drawer; the answer takes the registration back. */
export const registerFeedReaderDrawer = feedReaderDrawer.register;

export function FeedReaderMount() {
  const Drawer = feedReaderDrawer.current();
  return Drawer ? <Drawer /> : null;
}
