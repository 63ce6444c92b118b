// How the desktop boot reaches the realtime runtime, which belongs to the notifications feature.
// That feature registers a loader (a lazy import of its runtime); until then there is nothing to
// start.
import { createHookPoint } from '../hookPoint';

export interface StartableRuntime {
  start(): Promise<void> | void;
}

export type RealtimeRuntimeLoader = () => Promise<StartableRuntime>;

const runtimeLoader = createHookPoint<RealtimeRuntimeLoader | null>(null);

/** Registers the runtime's loader; the answer takes the registration back. */
export const registerRealtimeRuntimeLoader: (loader: RealtimeRuntimeLoader) => () => void = runtimeLoader.register;

/** Loads the registered runtime and starts it; without one, does nothing. */
export async function startRealtimeRuntime(): Promise<void> {
  const loader = runtimeLoader.current();
  if (!loader) return;
  const runtime = await loader();
  await runtime.start();
}
