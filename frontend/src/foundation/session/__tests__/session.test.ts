import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { parseStoredSession, toSessionUser } from '../authSession';
import { runDesktopAuthRestore } from '../loadDesktopAuthRestore';
import { flushSessionMirror } from '../sessionMirror';
import { registerSignOutHook } from '../signOutHooks';
import { useSessionStore } from '../useSessionStore';

// The shell's protected store file, as the bridge presents it.
const shell = vi.hoisted(() => ({
  inside: false,
  file: new Map<string, string>(),
  setGate: null as Promise<void> | null,
  failRemovals: 0,
  /** Runs as a read or a write of the file begins, while it is out. */
  onGet: null as (() => void) | null,
  onSet: null as (() => void) | null,
}));

const bridge = vi.hoisted(() => ({
  secureStorageGet: async (key: string) => {
    const value = shell.file.get(key) ?? null;
    shell.onGet?.();
    return value;
  },
  secureStorageSet: async (key: string, value: string) => {
    shell.onSet?.();
    if (shell.setGate) await shell.setGate;
    shell.file.set(key, value);
    return true;
  },
  secureStorageRemove: async (key: string) => {
    if (shell.failRemovals > 0) {
      shell.failRemovals -= 1;
      if (shell.failRemovals % 2 === 0) throw new Error('store busy');
      return false;
    }
    shell.file.delete(key);
    return true;
  },
}));

vi.mock('../../desktop/desktopBridge', () => ({
  isDesktopShell: () => shell.inside,
  desktopBridge: bridge,
}));

const ADA = { id: 'u1', email: 'ada@example.com', username: 'Ada', role: 'user', timeZone: 'Asia/Tokyo', locale: 'ja' };
const BOB = { id: 'u2', email: 'bob@example.com', username: 'Bob', role: 'admin', timeZone: 'UTC', locale: 'ko' };

const stored = () => localStorage.getItem('quorvel_auth');
const record = (token: string, user: object, extra: object = {}) => JSON.stringify({ token, ...extra, user });

beforeEach(() => {
  localStorage.clear();
  shell.inside = false;
  shell.file.clear();
  shell.setGate = null;
  shell.failRemovals = 0;
  shell.onGet = null;
  shell.onSet = null;
  useSessionStore.setState({ token: null, user: null, impersonation: false });
});

afterEach(async () => {
  await flushSessionMirror();
  vi.restoreAllMocks();
});

describe('stored record validity', () => {
  it.each([
    ['a complete record', record('t', ADA), true],
    ['an impersonation record', record('t', ADA, { impersonation: true }), true],
    ['no user name', record('t', { ...ADA, username: undefined }), false],
    ['an empty token', record('', ADA), false],
    ['an empty e-mail', record('t', { ...ADA, email: '' }), false],
    ['a numeric id', record('t', { ...ADA, id: 7 }), false],
    ['no user', JSON.stringify({ token: 't' }), false],
    ['JSON that is not an object', '"t"', false],
    ['text that is not JSON', '{token: t}', false],
    ['nothing', null, false],
  ])('%s is valid: %s', (_name, text, valid) => {
    expect(parseStoredSession(text) !== null).toBe(valid);
  });

  it('ignores an invalid record in local storage', () => {
    localStorage.setItem('quorvel_auth', record('t', { ...ADA, username: '' }));
    useSessionStore.getState().hydrate();
    expect(useSessionStore.getState()).toMatchObject({ token: null, user: null, impersonation: false });
  });
});

describe('session store', () => {
  it('stores {token, user} for a normal sign-in and the mark only for the boolean true', () => {
    const { setSession } = useSessionStore.getState();

    setSession('t1', ADA, { impersonation: 'true' });
    expect(stored()).toBe(record('t1', ADA));
    expect(useSessionStore.getState().impersonation).toBe(false);

    setSession('t2', ADA, { impersonation: true });
    expect(stored()).toBe(record('t2', ADA, { impersonation: true }));
    expect(useSessionStore.getState().impersonation).toBe(true);
  });

  it('normalises the zone and locale of the user it stores', () => {
    useSessionStore.getState().setSession('t', { ...ADA, timeZone: 'Mars/Olympus', locale: '' });
    expect(useSessionStore.getState().user).toMatchObject({ timeZone: 'Asia/Shanghai', locale: 'en' });
    expect(JSON.parse(stored()!).user).toMatchObject({ timeZone: 'Asia/Shanghai', locale: 'en' });
  });

  it('patches the user only while signed in, keeping token and mark', () => {
    const store = useSessionStore.getState();
    store.patchUser({ username: 'Nobody' });
    expect(stored()).toBeNull();
    expect(useSessionStore.getState().user).toBeNull();

    store.setSession('t', ADA, { impersonation: true });
    store.patchUser({ username: 'Ada L.', locale: 'zh-TW', timeZone: undefined });
    expect(useSessionStore.getState().user).toMatchObject({ username: 'Ada L.', locale: 'zh-CN', timeZone: 'Asia/Tokyo' });
    expect(stored()).toBe(record('t', { ...ADA, username: 'Ada L.', locale: 'zh-CN' }, { impersonation: true }));
  });

  it('keeps the e-mail and name it has when a patch brings empty ones, so the stored session stays valid', () => {
    const store = useSessionStore.getState();
    store.setSession('t', ADA);
    store.patchUser({ username: '', email: '', timeZone: 'UTC' });
    expect(useSessionStore.getState().user).toMatchObject({ username: 'Ada', email: 'ada@example.com', timeZone: 'UTC' });
    expect(parseStoredSession(stored())).not.toBeNull();
  });

  it('turns a sign-in answer with only _id into a session user', () => {
    const user = toSessionUser({ access_token: 't', user: { _id: 'abc', email: 'e@x', username: 'E', role: 'user' } });
    expect(user).toEqual({ id: 'abc', email: 'e@x', username: 'E', role: 'user', timeZone: 'Asia/Shanghai', locale: 'en' });
  });

  it('signs out at once: storage, state and the sign-out hooks', () => {
    const resetUnread = vi.fn();
    const unregister = registerSignOutHook(resetUnread);
    useSessionStore.getState().setSession('t', ADA, { impersonation: true });

    void useSessionStore.getState().clear();

    expect(resetUnread).toHaveBeenCalledTimes(1);
    expect(stored()).toBeNull();
    expect(useSessionStore.getState()).toMatchObject({ token: null, user: null, impersonation: false });
    unregister();
  });
});

describe('file mirror in the shell', () => {
  beforeEach(() => {
    shell.inside = true;
  });

  it('applies a sign-in and a sign-out in the order they happened', async () => {
    let openGate: () => void = () => undefined;
    shell.setGate = new Promise((resolve) => (openGate = resolve));

    useSessionStore.getState().setSession('t', ADA);
    void useSessionStore.getState().clear();
    openGate();
    await flushSessionMirror();

    expect(shell.file.has('quorvel_auth')).toBe(false);
  });

  it('retries a failed removal at sign-out', async () => {
    useSessionStore.getState().setSession('t', ADA);
    await flushSessionMirror();
    expect(shell.file.get('quorvel_auth')).toBe(record('t', ADA));

    // One refusal, then one thrown failure, then success.
    shell.failRemovals = 2;
    await useSessionStore.getState().clear();

    expect(shell.file.has('quorvel_auth')).toBe(false);
  });

  it('stays silent outside the shell', async () => {
    shell.inside = false;
    useSessionStore.getState().setSession('t', ADA);
    await flushSessionMirror();
    expect(shell.file.size).toBe(0);
  });
});

describe('restoring the session at the shell start', () => {
  function startWith(local: string | null, file: string | null): void {
    if (local !== null) localStorage.setItem('quorvel_auth', local);
    if (file !== null) shell.file.set('quorvel_auth', file);
    useSessionStore.getState().hydrate();
  }

  it('takes the file session when local storage is empty', async () => {
    shell.inside = true;
    startWith(null, record('file-t', BOB, { impersonation: true }));

    expect(await runDesktopAuthRestore()).toBe(true);

    expect(useSessionStore.getState()).toMatchObject({ token: 'file-t', impersonation: true, user: { id: 'u2' } });
    expect(stored()).toBe(record('file-t', BOB, { impersonation: true }));
  });

  it('copies the local session into the file and keeps it', async () => {
    shell.inside = true;
    startWith(record('local-t', ADA), null);

    expect(await runDesktopAuthRestore()).toBe(true);

    expect(shell.file.get('quorvel_auth')).toBe(record('local-t', ADA));
    expect(useSessionStore.getState()).toMatchObject({ token: 'local-t', user: { id: 'u1' } });
  });

  it('lets a valid file session replace a different local one, mark included', async () => {
    shell.inside = true;
    startWith(record('local-t', ADA), record('file-t', BOB, { impersonation: true }));

    expect(await runDesktopAuthRestore()).toBe(true);

    expect(useSessionStore.getState()).toMatchObject({ token: 'file-t', impersonation: true, user: { id: 'u2' } });
    expect(stored()).toBe(record('file-t', BOB, { impersonation: true }));
  });

  it.each([
    ['nothing stored', null, null],
    ['only invalid records', record('t', { ...ADA, username: '' }), record('', BOB)],
  ])('answers false with %s', async (_name, local, file) => {
    shell.inside = true;
    startWith(local, file);

    expect(await runDesktopAuthRestore()).toBe(false);
    expect(useSessionStore.getState().token).toBeNull();
  });

  const signOut = () => void useSessionStore.getState().clear();
  const signInBob = () => useSessionStore.getState().setSession('bob-t', BOB);
  it.each([
    ['a sign-out while the file is read', 'onGet', record('ada-t', ADA), record('ada-t', ADA), signOut, null],
    ['another account signing in while the file is read', 'onGet', null, record('ada-t', ADA), signInBob, record('bob-t', BOB)],
    ['a sign-out while the local session is copied into the file', 'onSet', record('ada-t', ADA), null, signOut, null],
  ] as const)('%s stands: the restore brings no older session back', async (_name, step, local, file, act, after) => {
    shell.inside = true;
    startWith(local, file);
    shell[step] = () => {
      shell[step] = null;
      act();
    };

    await runDesktopAuthRestore();
    await flushSessionMirror();

    expect(useSessionStore.getState().token).toBe(after === null ? null : 'bob-t');
    expect(stored()).toBe(after);
    expect(shell.file.get('quorvel_auth') ?? null).toBe(after);
  });

  it('answers false outside the shell without touching the file', async () => {
    const get = vi.spyOn(bridge, 'secureStorageGet');
    startWith(null, record('file-t', BOB));

    expect(await runDesktopAuthRestore()).toBe(false);
    expect(get).not.toHaveBeenCalled();
    expect(useSessionStore.getState().token).toBeNull();
  });
});
