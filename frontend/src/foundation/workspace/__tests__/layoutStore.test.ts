import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { hasCapability, type Capability } from '../platform';
import { DEFAULT_WORKSPACE_LAYOUT, WORKSPACE_LAYOUT_KEY, type WorkspaceLayout } from '../workspaceLayout';

async function freshStore() {
  vi.resetModules();
  return (await import('../useWorkspaceLayoutStore')).useWorkspaceLayoutStore;
}

function layoutOf(state: WorkspaceLayout): WorkspaceLayout {
  const { navCollapsed, listWidth, inspectorWidth, inspectorOpen, lastMonitorId, lastNotificationId, restoreOnLaunch } =
    state;
  return { navCollapsed, listWidth, inspectorWidth, inspectorOpen, lastMonitorId, lastNotificationId, restoreOnLaunch };
}

beforeEach(() => localStorage.clear());

afterEach(() => {
  vi.restoreAllMocks();
  delete (window as { __QUORVEL_SHELL__?: boolean }).__QUORVEL_SHELL__;
});

describe('the layout loaded from local storage', () => {
  it.each<[string, string | null, Partial<WorkspaceLayout>]>([
    ['nothing stored', null, {}],
    ['text that is not JSON', '{"listWidth":', {}],
    ['JSON that is not an object', '[400]', {}],
    ['a list width above the bound', '{"listWidth":1000}', { listWidth: 520 }],
    ['a list width below the bound', '{"listWidth":10}', { listWidth: 280 }],
    ['a list width given as text', '{"listWidth":"300"}', { listWidth: 320 }],
    ['inspector widths outside the bounds', '{"inspectorWidth":900}', { inspectorWidth: 480 }],
    ['an inspector width of null', '{"inspectorWidth":null,"listWidth":333}', { listWidth: 333 }],
    ['navCollapsed 1', '{"navCollapsed":1}', { navCollapsed: true }],
    ['inspectorOpen missing, restoreOnLaunch 0', '{"restoreOnLaunch":0}', {}],
    ['inspectorOpen and restoreOnLaunch false', '{"inspectorOpen":false,"restoreOnLaunch":false}', { inspectorOpen: false, restoreOnLaunch: false }],
    ['ids of other types', '{"lastMonitorId":7,"lastNotificationId":"n-1"}', { lastNotificationId: 'n-1' }],
    ['a whole record', JSON.stringify({ ...DEFAULT_WORKSPACE_LAYOUT, lastMonitorId: 'm-2', hydrated: true }), { lastMonitorId: 'm-2' }],
  ])('%s', async (_case, stored, expected) => {
    if (stored !== null) localStorage.setItem(WORKSPACE_LAYOUT_KEY, stored);
    const state = (await freshStore()).getState();
    expect(layoutOf(state)).toEqual({ ...DEFAULT_WORKSPACE_LAYOUT, ...expected });
    expect(state.hydrated).toBe(false);
  });

  it('falls back to the defaults when local storage cannot be read', async () => {
    localStorage.setItem(WORKSPACE_LAYOUT_KEY, '{"listWidth":400}');
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new Error('storage disabled');
    });
    expect(layoutOf((await freshStore()).getState())).toEqual(DEFAULT_WORKSPACE_LAYOUT);
  });
});

describe('layout actions', () => {
  it.each<[string, (store: Awaited<ReturnType<typeof freshStore>>) => void, Partial<WorkspaceLayout>]>([
    ['list width below the bound', (s) => s.getState().setListWidth(100), { listWidth: 280 }],
    ['list width above the bound', (s) => s.getState().setListWidth(9999), { listWidth: 520 }],
    ['list width inside', (s) => s.getState().setListWidth(401), { listWidth: 401 }],
    ['inspector width below the bound', (s) => s.getState().setInspectorWidth(0), { inspectorWidth: 280 }],
    ['inspector width above the bound', (s) => s.getState().setInspectorWidth(481), { inspectorWidth: 480 }],
    ['toggle the rail', (s) => s.getState().toggleNavCollapsed(), { navCollapsed: true }],
    ['toggle the inspector', (s) => s.getState().toggleInspector(), { inspectorOpen: false }],
    ['remember a monitor', (s) => s.getState().rememberMonitorId('m/1?x'), { lastMonitorId: 'm/1?x' }],
    ['remember a notification', (s) => s.getState().rememberNotificationId('n-9'), { lastNotificationId: 'n-9' }],
    ['switch restoring off', (s) => s.getState().setRestoreOnLaunch(false), { restoreOnLaunch: false }],
  ])('%s: changes the field and writes the whole record', async (_case, act, expected) => {
    const store = await freshStore();
    act(store);
    const layout = { ...DEFAULT_WORKSPACE_LAYOUT, ...expected };
    expect(layoutOf(store.getState())).toEqual(layout);
    const written = localStorage.getItem(WORKSPACE_LAYOUT_KEY);
    expect(written).toBe(JSON.stringify({ ...layout, hydrated: false }));
  });

  it('keeps the change in memory when local storage cannot be written', async () => {
    const store = await freshStore();
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new Error('quota exceeded');
    });
    store.getState().setListWidth(300);
    expect(store.getState().listWidth).toBe(300);
  });

  it('survives a reload through local storage in a browser', async () => {
    const first = await freshStore();
    first.getState().setNavCollapsed(true);
    first.getState().rememberMonitorId('m-1');
    await first.getState().hydrate();
    expect(first.getState().hydrated).toBe(true);
    const reloaded = (await freshStore()).getState();
    expect(reloaded).toMatchObject({ navCollapsed: true, lastMonitorId: 'm-1', hydrated: false });
  });
});

describe('platform capabilities', () => {
  const ALL: Capability[] = [
    'systemNotification',
    'tray',
    'autostart',
    'secureStore',
    'windowFocus',
    'unreadBadge',
    'workspacePersistence',
    'globalShortcuts',
    'externalOpener',
  ];
  const MOBILE: Capability[] = ['systemNotification', 'secureStore', 'externalOpener'];
  const BROWSER: Capability[] = ['externalOpener'];

  it.each<[string, boolean, string, Capability[]]>([
    ['a browser, whatever the agent', false, 'Mozilla/5.0 (Windows NT 10.0; Win64; x64)', BROWSER],
    ['the shell on Windows', true, 'Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36', ALL],
    ['the shell on macOS', true, 'Mozilla/5.0 (Macintosh; Intel Mac OS X 14_5)', ALL],
    ['the shell naming Darwin', true, 'SomeView/1.0 Darwin/23.0', ALL],
    ['the shell on Linux', true, 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15', ALL],
    ['the shell on Android', true, 'Mozilla/5.0 (Linux; Android 14; Pixel 8)', MOBILE],
    ['the shell on an iPhone', true, 'Mozilla/5.0 (iPhone; CPU iPhone OS 17_5)', MOBILE],
    ['the shell on an unknown system', true, 'SomeView/1.0', BROWSER],
  ])('%s', (_case, inShell, agent, offered) => {
    if (inShell) (window as { __QUORVEL_SHELL__?: boolean }).__QUORVEL_SHELL__ = true;
    vi.spyOn(navigator, 'userAgent', 'get').mockReturnValue(agent);
    expect(ALL.filter((name) => hasCapability(name))).toEqual(ALL.filter((name) => offered.includes(name)));
  });
});
