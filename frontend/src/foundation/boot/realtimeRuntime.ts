// How the desktop boot reaches the realtime runtime, which belongs to the notifications feature.
// That feature registers a loader (a lazy import of its runtime); until then there is nothing to
// start.

export interface StartableRuntime {
  start(): Promise<void> | void;
}

export type RealtimeRuntimeLoader = () => Promise<StartableRuntime>;

let runtimeLoader: RealtimeRuntimeLoader | null = null;

/** Registers the runtime's loader; the answer takes the registration back. */
export function registerRealtimeRuntimeLoader(loader: RealtimeRuntimeLoader): () => void {
  runtimeLoader = loader;
  return () => {
    if (runtimeLoader === loader) runtimeLoader = null;
  };
}

/** Loads the registered runtime and starts it; without one, does nothing. */
export async function startRealtimeRuntime(): Promise<void> {
  if (!runtimeLoader) return;
  const runtime = await runtimeLoader();
  await runtime.start();
}
