// A stand-in for the shell's page interface: records every call, answers
// with small in-memory plugins, and lets a test make any command fail with
// the shell's error text.
import type { ShellIpc } from '../shell/core';
import { shellModules } from '../shellModules';

// The shell's page modules load on a desktop operation's first use. In a full run the module
// loader is busy with every other test file, so a first load can outlast the few milliseconds a
// test gives the calls it began without waiting; loaded once here, before any test of a file that
// fakes the shell, those calls reach the fake within a few promise turns.
await Promise.all(Object.values(shellModules).map((load) => load()));

type Args = Record<string, unknown>;
type Answer = (args: Args) => unknown;

export interface RecordedCall {
  cmd: string;
  args: Args;
}

export interface FakeShell {
  calls: RecordedCall[];
  /** Stored values per store file. */
  files: Map<string, Map<string, unknown>>;
  /** Answer `cmd` with `answer` (a function of the arguments, or a value). */
  answer(cmd: string, answer: Answer | unknown): void;
  /** Reject `cmd` with the shell's error text. */
  fail(cmd: string, text?: string): void;
  /** Arguments of every call of `cmd`, in order. */
  callsOf(cmd: string): Args[];
  /** The command names, in call order. */
  commands(): string[];
  /** Delivers an event to every page listener of `event`, as the shell emits it. */
  emit(event: string, payload: unknown): void;
  /** Delivers a payload on a channel. */
  deliver(channelId: number, payload: unknown): void;
  /** Channels registered with the notification plugin's listener. */
  pluginActionChannels: number[];
}

export function failureText(cmd: string): string {
  return `${cmd} failed in the shell`;
}

export function installFakeShell(): FakeShell {
  const channels = new Map<number, (payload: unknown) => void>();
  const listeners = new Map<number, { event: string; handler: number }>();
  const rids = new Map<number, string>();
  const answers = new Map<string, Answer>();
  let nextChannel = 1;
  let nextEventId = 1;
  let nextRid = 1;

  const file = (rid: unknown) => {
    const path = rids.get(rid as number);
    if (path === undefined) throw `store: no open store has the resource id ${String(rid)}`;
    return shell.files.get(path)!;
  };

  const defaults: Record<string, Answer> = {
    get_desktop_device_info: () => ({ deviceId: 'dev-1', platform: 'windows', appVersion: '1.2.3', osVersion: 'windows' }),
    is_desktop_native_notification_available: () => true,
    get_desktop_notification_permission_state: () => 'granted',
    request_desktop_notification_permission: () => true,
    save_share_png: () => true,
    'plugin:window|is_visible': () => true,
    'plugin:window|is_focused': () => true,
    'plugin:autostart|is_enabled': () => true,
    'plugin:store|load': ({ path }) => {
      for (const [rid, open] of rids) if (open === path) return rid;
      const rid = nextRid++;
      rids.set(rid, path as string);
      if (!shell.files.has(path as string)) shell.files.set(path as string, new Map());
      return rid;
    },
    'plugin:store|get': ({ rid, key }) => {
      const values = file(rid);
      return values.has(key as string) ? [values.get(key as string), true] : [null, false];
    },
    'plugin:store|set': ({ rid, key, value }) => void file(rid).set(key as string, value),
    'plugin:store|delete': ({ rid, key }) => file(rid).delete(key as string),
    'plugin:store|save': ({ rid }) => void file(rid),
    'plugin:event|listen': ({ event, handler }) => {
      const id = nextEventId++;
      listeners.set(id, { event: event as string, handler: handler as number });
      return id;
    },
    'plugin:event|unlisten': ({ eventId }) => void listeners.delete(eventId as number),
    'plugin:notification|register_listener': ({ handler }) => void shell.pluginActionChannels.push(handler as number),
    'plugin:notification|remove_listener': () => {
      throw 'Command plugin:notification|remove_listener not allowed by ACL';
    },
  };

  const ipc: ShellIpc = {
    invoke(cmd, args) {
      const recorded = args ?? {};
      shell.calls.push({ cmd, args: recorded });
      const answer = answers.get(cmd) ?? defaults[cmd] ?? (() => null);
      return new Promise((resolve, reject) => {
        try {
          resolve(answer(recorded));
        } catch (error) {
          reject(error);
        }
      });
    },
    transformCallback(callback) {
      const id = nextChannel++;
      channels.set(id, callback);
      return id;
    },
  };

  const shell: FakeShell = {
    calls: [],
    files: new Map(),
    pluginActionChannels: [],
    answer(cmd, answer) {
      answers.set(cmd, typeof answer === 'function' ? (answer as Answer) : () => answer);
    },
    fail(cmd, text = failureText(cmd)) {
      answers.set(cmd, () => {
        throw text;
      });
    },
    callsOf: (cmd) => shell.calls.filter((call) => call.cmd === cmd).map((call) => call.args),
    commands: () => shell.calls.map((call) => call.cmd),
    emit(event, payload) {
      for (const [id, listener] of listeners)
        if (listener.event === event) channels.get(listener.handler)?.({ event, id, payload });
    },
    deliver(channelId, payload) {
      channels.get(channelId)?.(payload);
    },
  };

  Object.defineProperty(window, '__QUORVEL_IPC__', { value: ipc, configurable: true, writable: true });
  return shell;
}

export function removeFakeShell(): void {
  delete (window as { __QUORVEL_IPC__?: ShellIpc }).__QUORVEL_IPC__;
}

/** A page notification interface with a settable permission; records what was shown. */
export function makePageNotification(permission: NotificationPermission, afterRequest = permission) {
  const shown: Array<{ title: string; options?: NotificationOptions; instance: FakeNotification }> = [];
  class FakeNotification {
    static permission: NotificationPermission = permission;
    static requestPermission = async () => {
      FakeNotification.permission = afterRequest;
      return afterRequest;
    };
    onclick: (() => void) | null = null;
    closed = false;
    constructor(title: string, options?: NotificationOptions) {
      shown.push({ title, options, instance: this });
    }
    close() {
      this.closed = true;
    }
  }
  return { api: FakeNotification, shown };
}
