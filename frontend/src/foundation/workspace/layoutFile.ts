// The shell's copy of the workspace layout in the desktop store file. Reads and writes go through
// one queue, so a read never overtakes a write asked for before it and writes land in the order
// they were asked for.
import { DESKTOP_STORE_FILE, openStoreFile } from '../desktop/storeFiles';
import { WORKSPACE_LAYOUT_KEY } from './workspaceLayout';

let tail: Promise<unknown> = Promise.resolve();

function inFileOrder<T>(operation: () => Promise<T>): Promise<T> {
  const run = tail.then(operation, operation);
  tail = run.catch(() => undefined);
  return run;
}

/** The value stored under the layout key; undefined when it is absent or the file cannot be read. */
export function readLayoutFile(): Promise<unknown> {
  return inFileOrder(async () => {
    try {
      return await (await openStoreFile(DESKTOP_STORE_FILE)).get(WORKSPACE_LAYOUT_KEY);
    } catch {
      return undefined;
    }
  });
}

let writeWaiting = false;

/**
 * Asks for the file to be brought up to date. The record is taken from `currentRecord` when the
 * write runs, not when it is asked for, and asks made while a write waits join it: whatever the
 * timing, the last write holds the newest layout. Failures are ignored.
 */
export function requestLayoutFileWrite(currentRecord: () => object): void {
  if (writeWaiting) return;
  writeWaiting = true;
  void inFileOrder(async () => {
    writeWaiting = false;
    try {
      const store = await openStoreFile(DESKTOP_STORE_FILE);
      await store.set(WORKSPACE_LAYOUT_KEY, currentRecord());
      await store.save();
    } catch {
      // The local-storage copy stays authoritative.
    }
  });
}
