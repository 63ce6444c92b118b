// Subscribes to official monitors one after another, in the order they were chosen.

export interface SubscribeOutcome {
  subscribed: number;
  /** The message of the last failure that carried one. */
  lastError: string | null;
  /** The last failure itself, or null when none failed. */
  lastFailure: unknown;
}

export async function subscribeInOrder(ids: readonly string[], subscribe: (id: string) => Promise<unknown>): Promise<SubscribeOutcome> {
  let subscribed = 0;
  let lastError: string | null = null;
  let lastFailure: unknown = null;
  for (const id of ids) {
    try {
      await subscribe(id);
      subscribed += 1;
    } catch (error) {
      lastFailure = error;
      lastError = error instanceof Error && error.message ? error.message : null;
    }
  }
  return { subscribed, lastError, lastFailure };
}
