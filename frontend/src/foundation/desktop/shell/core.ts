// Calls into the desktop shell: the page interface that the shell injects
// into the top frame as `window.__QUORVEL_IPC__`. Loaded on demand only, so a
// page in a browser never fetches this script.

/** The page interface that the shell injects into the top frame. */
export interface ShellIpc {
  /** Resolves with the command's JSON answer, rejects with the shell's error text. */
  invoke(cmd: string, args?: Record<string, unknown>): Promise<unknown>;
  /** Registers a callback that the shell may call later; answers the channel id. */
  transformCallback(callback: (payload: unknown) => void, once?: boolean): number;
}

declare global {
  interface Window {
    __QUORVEL_IPC__?: ShellIpc;
  }
}

function shellIpc(): ShellIpc {
  const ipc = typeof window === 'undefined' ? undefined : window.__QUORVEL_IPC__;
  if (!ipc || typeof ipc.invoke !== 'function') throw new Error('the desktop shell is not available');
  return ipc;
}

/** Runs a shell command ("name" or "plugin:<plugin>|<command>") with its arguments. */
export function invoke<T = unknown>(cmd: string, args?: Record<string, unknown>): Promise<T> {
  try {
    return shellIpc().invoke(cmd, args) as Promise<T>;
  } catch (error) {
    return Promise.reject(error);
  }
}

export function transformCallback(callback: (payload: unknown) => void, once = false): number {
  return shellIpc().transformCallback(callback, once);
}

/** A callback the shell can call any number of times; its id goes to the shell as a plain number. */
export class Channel<T = unknown> {
  readonly id: number;
  #onmessage: (message: T) => void;

  constructor(onmessage: (message: T) => void = () => {}) {
    this.#onmessage = onmessage;
    this.id = transformCallback((payload) => this.#onmessage(payload as T));
  }

  set onmessage(handler: (message: T) => void) {
    this.#onmessage = handler;
  }

  get onmessage(): (message: T) => void {
    return this.#onmessage;
  }
}

/** Something the shell keeps for the page under a resource id until it is closed. */
export class Resource {
  readonly #rid: number;

  constructor(rid: number) {
    this.#rid = rid;
  }

  get rid(): number {
    return this.#rid;
  }

  close(): Promise<void> {
    return invoke<void>('plugin:resources|close', { rid: this.#rid });
  }
}
