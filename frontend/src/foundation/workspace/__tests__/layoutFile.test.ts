import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeShell, removeFakeShell, type FakeShell } from '../../desktop/__tests__/fakeShell';
import { DEFAULT_WORKSPACE_LAYOUT, WORKSPACE_LAYOUT_KEY } from '../workspaceLayout';

const FILE = 'quorvel-desktop.dat';
const WINDOWS_AGENT = 'Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36';
let shell: FakeShell;

async function freshStore() {
  vi.resetModules();
  return (await import('../useWorkspaceLayoutStore')).useWorkspaceLayoutStore;
}

function fileValues(): Map<string, unknown> {
  if (!shell.files.has(FILE)) shell.files.set(FILE, new Map());
  return shell.files.get(FILE)!;
}

const fileCopy = () => fileValues().get(WORKSPACE_LAYOUT_KEY);
const localCopy = () => JSON.parse(localStorage.getItem(WORKSPACE_LAYOUT_KEY) ?? 'null');
/** Lets queued shell calls and module loads run. */
const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

beforeEach(() => {
  localStorage.clear();
  shell = installFakeShell();
  vi.spyOn(navigator, 'userAgent', 'get').mockReturnValue(WINDOWS_AGENT);
});

afterEach(() => {
  removeFakeShell();
  vi.restoreAllMocks();
});

describe('hydrate', () => {
  it('takes the file copy over the local one, field by field, and brings the local copy in line', async () => {
    localStorage.setItem(WORKSPACE_LAYOUT_KEY, JSON.stringify({ listWidth: 400, lastMonitorId: 'local' }));
    fileValues().set(WORKSPACE_LAYOUT_KEY, {
      navCollapsed: true,
      listWidth: 9000,
      inspectorWidth: 'wide',
      inspectorOpen: 0,
      lastMonitorId: 42,
      lastNotificationId: 'n-7',
      restoreOnLaunch: false,
      extra: 'ignored',
    });
    const store = await freshStore();
    expect(store.getState()).toMatchObject({ listWidth: 400, lastMonitorId: 'local', hydrated: false });

    await store.getState().hydrate();

    const expected = {
      navCollapsed: true,
      listWidth: 520,
      inspectorWidth: 360,
      inspectorOpen: true,
      lastMonitorId: null,
      lastNotificationId: 'n-7',
      restoreOnLaunch: false,
      hydrated: true,
    };
    expect(store.getState()).toMatchObject(expected);
    expect(localCopy()).toEqual(expected);
    expect(shell.callsOf('plugin:store|load')[0]).toEqual({ path: FILE, options: { autoSave: true, defaults: {} } });
  });

  it('restores the layout from the file after the local copy was cleared', async () => {
    const first = await freshStore();
    first.getState().setListWidth(444);
    first.getState().rememberMonitorId('m-3');
    await vi.waitFor(() => expect(fileCopy()).toMatchObject({ listWidth: 444, lastMonitorId: 'm-3' }));

    localStorage.clear();
    const next = await freshStore();
    expect(next.getState().listWidth).toBe(320);
    await next.getState().hydrate();
    expect(next.getState()).toMatchObject({ listWidth: 444, lastMonitorId: 'm-3', hydrated: true });
  });

  it.each<[string, () => void]>([
    ['no copy in the file', () => {}],
    ['a file copy that is not an object', () => fileValues().set(WORKSPACE_LAYOUT_KEY, 'wide')],
    ['a store file that cannot be opened', () => shell.fail('plugin:store|load')],
    ['a store file that cannot be read', () => shell.fail('plugin:store|get')],
    ['a platform without the capability', () => {
      vi.spyOn(navigator, 'userAgent', 'get').mockReturnValue('SomeView/1.0');
      fileValues().set(WORKSPACE_LAYOUT_KEY, { listWidth: 500 });
    }],
    ['a browser', () => {
      fileValues().set(WORKSPACE_LAYOUT_KEY, { listWidth: 500 });
      removeFakeShell();
    }],
  ])('keeps the local copy with %s', async (_case, arrange) => {
    localStorage.setItem(WORKSPACE_LAYOUT_KEY, JSON.stringify({ listWidth: 400 }));
    arrange();
    const store = await freshStore();
    await store.getState().hydrate();
    expect(store.getState()).toMatchObject({ ...DEFAULT_WORKSPACE_LAYOUT, listWidth: 400, hydrated: true });
  });

  it.each([
    ['an unknown platform', 'SomeView/1.0'],
    ['a browser', null],
  ])('never writes the file on %s', async (_case, agent) => {
    if (agent) vi.spyOn(navigator, 'userAgent', 'get').mockReturnValue(agent);
    else removeFakeShell();
    const store = await freshStore();
    await store.getState().hydrate();
    store.getState().setListWidth(300);
    await settle();
    expect(shell.calls).toEqual([]);
    expect(localCopy()).toMatchObject({ listWidth: 300 });
  });

  it('keeps a change made while the file is being read, in the store and in both copies', async () => {
    fileValues().set(WORKSPACE_LAYOUT_KEY, { ...DEFAULT_WORKSPACE_LAYOUT, navCollapsed: true, listWidth: 450 });
    let releaseRead: (() => void) | undefined;
    shell.answer('plugin:store|get', ({ key }: Record<string, unknown>) => {
      const value = fileValues().get(key as string);
      return new Promise((resolve) => (releaseRead = () => resolve([value, true])));
    });
    const store = await freshStore();

    const hydrating = store.getState().hydrate();
    await vi.waitFor(() => expect(releaseRead).toBeDefined());
    store.getState().setListWidth(300);
    releaseRead!();
    await hydrating;

    expect(store.getState()).toMatchObject({ navCollapsed: true, listWidth: 300, hydrated: true });
    expect(localCopy()).toMatchObject({ navCollapsed: true, listWidth: 300, hydrated: true });
    await vi.waitFor(() => expect(fileCopy()).toMatchObject({ navCollapsed: true, listWidth: 300 }));
  });
});

describe('file writes', () => {
  it('keep the newest layout however late the shell finishes each write', async () => {
    // The shell finishes the most recent of the writes it holds first.
    const held: Array<() => void> = [];
    shell.answer('plugin:store|set', ({ key, value }: Record<string, unknown>) =>
      new Promise((resolve) => held.push(() => resolve(void fileValues().set(key as string, value)))),
    );
    const store = await freshStore();
    await store.getState().hydrate();

    store.getState().setListWidth(300);
    store.getState().setListWidth(400);
    store.getState().setNavCollapsed(true);
    await settle();
    store.getState().setListWidth(500);

    for (let round = 0; round < 20; round += 1) {
      await settle();
      held.pop()?.();
    }
    expect(held).toEqual([]);
    expect(fileCopy()).toEqual({ ...DEFAULT_WORKSPACE_LAYOUT, navCollapsed: true, listWidth: 500, hydrated: true });
    expect(shell.commands().filter((cmd) => cmd === 'plugin:store|save').length).toBeGreaterThan(0);
  });

  it('ignore a failing save and keep writing later changes', async () => {
    shell.fail('plugin:store|save');
    const store = await freshStore();
    store.getState().setListWidth(300);
    await vi.waitFor(() => expect(shell.callsOf('plugin:store|save')).toHaveLength(1));
    store.getState().setListWidth(310);
    await vi.waitFor(() => expect(fileCopy()).toMatchObject({ listWidth: 310 }));
    expect(store.getState().listWidth).toBe(310);
  });
});
