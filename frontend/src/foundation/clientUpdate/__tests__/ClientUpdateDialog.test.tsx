// The update dialog inside the shell: when it asks the service, what it offers, and the download.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { shellModules } from '../../desktop/shellModules';
import { useClientUpdateStore } from '../../desktop/clientUpdateStore';
import { type FakeShell, installFakeShell, removeFakeShell } from '../../desktop/__tests__/fakeShell';
import { deferred } from '../../__tests__/deferred';
import { useToastStore } from '../../ui/toastStore';
import type { ClientUpdateInfo } from '../clientUpdateApi';
import { ClientUpdateDialog } from '../ClientUpdateDialog';
import { CLIENT_UPDATE_INSTALLED_KEY } from '../installedUpdate';
import { CLIENT_UPDATE_SNOOZE_KEY } from '../snooze';
import { CLIENT_UPDATE_CHECK_TIMEOUT_MS, CLIENT_UPDATE_RECHECK_MS } from '../useClientUpdate';

const fetchClientUpdate = vi.fn<(platform: string, version: string) => Promise<ClientUpdateInfo>>();
vi.mock('../clientUpdateApi', () => ({
  fetchClientUpdate: (platform: string, version: string) => fetchClientUpdate(platform, version),
}));

const SOFT: ClientUpdateInfo = {
  status: 'soft',
  latestVersion: '2.0.0',
  releaseNotes: 'Faster start-up.\nFixes.',
  storeUrl: '  https://quorvel.example.com/download  ',
  softSnoozeHours: 6,
};
const FORCE: ClientUpdateInfo = { ...SOFT, status: 'force' };
const NONE: ClientUpdateInfo = { status: 'none', latestVersion: '1.2.3' };
const RELEASE = { rid: 7, currentVersion: '1.2.3', version: '2.0.0', date: null, body: null, rawJson: {} };

let shell: FakeShell;
// Several awaited steps lie between a trigger and what it shows.
const flush = () =>
  act(async () => {
    for (let i = 0; i < 20; i += 1) await Promise.resolve();
  });

// The shell's page modules load on first use; loaded once here, every step is a few microtasks.
beforeAll(async () => {
  await Promise.all(Object.values(shellModules).map((load) => load()));
});

function setVisibility(state: DocumentVisibilityState) {
  Object.defineProperty(document, 'visibilityState', { value: state, configurable: true });
  document.dispatchEvent(new Event('visibilitychange'));
}

async function mountWith(answer: ClientUpdateInfo) {
  fetchClientUpdate.mockResolvedValue(answer);
  render(<ClientUpdateDialog />);
  await flush();
}

beforeEach(() => {
  shell = installFakeShell();
  fetchClientUpdate.mockReset();
  useClientUpdateStore.setState({ checkNonce: 0, busy: false });
  useToastStore.setState({ visible: false, message: '' });
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  removeFakeShell();
  window.localStorage.clear();
  window.sessionStorage.clear();
});

/** Installs `answer`'s update through the shell's updater, whose relaunch then fails. */
async function installWithFailedRelaunch(answer: ClientUpdateInfo) {
  await mountWith(answer);
  shell.answer('plugin:updater|check', RELEASE);
  shell.answer('plugin:updater|download', () => 8);
  shell.fail('plugin:process|restart', 'process: restart failed: starting /opt/quorvel/quorvel-desktop failed: No such file or directory');
  fireEvent.click(screen.getByRole('button', { name: 'Update' }));
  await flush();
}

const installedMessage = () => screen.getByText(/^The update is installed, but Quorvel could not start again by itself\./);

describe('checks', () => {
  it('asks with the shell platform and version and offers a soft update with its notes', async () => {
    await mountWith(SOFT);
    expect(fetchClientUpdate).toHaveBeenCalledWith('windows', '1.2.3');
    const dialog = screen.getByRole('dialog', { name: 'Update available' });
    expect(dialog).toHaveTextContent('Version 2.0.0 is available.');
    expect(dialog).toHaveTextContent('Faster start-up.');
    expect(screen.getAllByRole('button', { name: 'Later' })).toHaveLength(2);
  });

  it('asks again on becoming visible only 10 minutes after the last answer; a failed check does not count', async () => {
    vi.useFakeTimers();
    await mountWith(NONE);
    expect(fetchClientUpdate).toHaveBeenCalledTimes(1);

    await act(async () => vi.advanceTimersByTime(CLIENT_UPDATE_RECHECK_MS - 1000));
    setVisibility('visible');
    setVisibility('visible');
    await flush();
    expect(fetchClientUpdate).toHaveBeenCalledTimes(1);

    await act(async () => vi.advanceTimersByTime(1000));
    fetchClientUpdate.mockRejectedValueOnce(new Error('offline'));
    setVisibility('visible');
    await flush();
    expect(fetchClientUpdate).toHaveBeenCalledTimes(2);
    setVisibility('visible');
    await flush();
    expect(fetchClientUpdate).toHaveBeenCalledTimes(3);
    setVisibility('visible');
    await flush();
    expect(fetchClientUpdate).toHaveBeenCalledTimes(3);
    expect(useToastStore.getState().visible).toBe(false);
  });

  it('keeps a snoozed soft update hidden at start but shows it on a manual check', async () => {
    window.localStorage.setItem(CLIENT_UPDATE_SNOOZE_KEY, String(Date.now() + 3_600_000));
    await mountWith(SOFT);
    expect(screen.queryByRole('dialog')).toBeNull();
    act(() => useClientUpdateStore.getState().requestManualCheck());
    await flush();
    expect(screen.getByRole('dialog', { name: 'Update available' })).toBeInTheDocument();
  });

  it('says so on a manual check when current, and nothing at start', async () => {
    await mountWith(NONE);
    expect(useToastStore.getState().visible).toBe(false);
    act(() => useClientUpdateStore.getState().requestManualCheck());
    await flush();
    expect(useToastStore.getState()).toMatchObject({ visible: true, type: 'success', message: 'You are on the latest version' });
  });

  it('ends a check the service never answers, clearing busy and reporting the failure', async () => {
    vi.useFakeTimers();
    fetchClientUpdate.mockReturnValue(new Promise(() => {}));
    render(<ClientUpdateDialog />);
    await flush();
    act(() => useClientUpdateStore.getState().requestManualCheck());
    expect(useClientUpdateStore.getState().busy).toBe(true);
    await act(async () => vi.advanceTimersByTime(CLIENT_UPDATE_CHECK_TIMEOUT_MS));
    expect(useClientUpdateStore.getState().busy).toBe(false);
    // The manual request fell on the hung start-up check; the next one goes through.
    fetchClientUpdate.mockResolvedValue(NONE);
    act(() => useClientUpdateStore.getState().requestManualCheck());
    await flush();
    expect(fetchClientUpdate).toHaveBeenCalledTimes(2);
    expect(useToastStore.getState().message).toBe('You are on the latest version');
  });

  it('does nothing in a browser', async () => {
    removeFakeShell();
    await mountWith(SOFT);
    act(() => useClientUpdateStore.getState().requestManualCheck());
    await flush();
    expect(fetchClientUpdate).not.toHaveBeenCalled();
    expect(screen.queryByRole('dialog')).toBeNull();
  });
});

describe('putting off', () => {
  it('Later snoozes a soft update for its hours and hides it', async () => {
    await mountWith(SOFT);
    const before = Date.now();
    fireEvent.click(screen.getAllByRole('button', { name: 'Later' })[1]);
    expect(screen.queryByRole('dialog')).toBeNull();
    const until = Number(window.localStorage.getItem(CLIENT_UPDATE_SNOOZE_KEY));
    expect(until - before).toBeGreaterThanOrEqual(6 * 3_600_000);
    expect(until - before).toBeLessThan(6 * 3_600_000 + 5000);
  });

  it('a forced update has no Later or Cancel, and its backdrop does nothing', async () => {
    await mountWith(FORCE);
    const dialog = screen.getByRole('dialog', { name: 'Update required' });
    expect(dialog).toHaveTextContent('Please update to 2.0.0 to continue.');
    expect(screen.queryByRole('button', { name: 'Later' })).toBeNull();
    fireEvent.click(dialog.parentElement!.firstElementChild!);
    expect(screen.getByRole('dialog')).toBeInTheDocument();
    shell.answer('plugin:updater|check', () => new Promise(() => {}));
    fireEvent.click(screen.getByRole('button', { name: 'Update' }));
    await flush();
    expect(screen.queryByRole('button', { name: 'Cancel' })).toBeNull();
    expect(window.localStorage.getItem(CLIENT_UPDATE_SNOOZE_KEY)).toBeNull();
  });
});

describe('updating', () => {
  it('shows the download progress, then the install refusal with the download page', async () => {
    await mountWith(SOFT);
    let channel = 0;
    let finish!: (rid: number) => void;
    shell.answer('plugin:updater|check', RELEASE);
    shell.answer('plugin:updater|download', ({ onEvent }: Record<string, unknown>) => {
      channel = onEvent as number;
      return new Promise<number>((resolve) => (finish = resolve));
    });
    shell.fail('plugin:updater|install', 'installing updates is not supported on this platform');
    fireEvent.click(screen.getByRole('button', { name: 'Update' }));
    await flush();
    expect(screen.getByRole('status')).toHaveTextContent('Downloading update…');
    expect(useClientUpdateStore.getState().busy).toBe(true);

    act(() => shell.deliver(channel, { event: 'Started', data: { contentLength: 1000 } }));
    act(() => shell.deliver(channel, { event: 'Progress', data: { chunkLength: 1 } }));
    expect(screen.getByRole('status')).toHaveTextContent('0%');
    expect(screen.getByTestId('update-progress-fill')).toHaveStyle({ width: '2%' });
    act(() => shell.deliver(channel, { event: 'Progress', data: { chunkLength: 994 } }));
    expect(screen.getByRole('progressbar')).toHaveAttribute('aria-valuenow', '100');

    await act(async () => finish(8));
    expect(shell.callsOf('plugin:updater|install')).toEqual([{ updateRid: 7, bytesRid: 8 }]);
    expect(screen.getByRole('alert')).toHaveTextContent('Update failed.');
    expect(screen.getByRole('alert')).toHaveTextContent('installing updates is not supported on this platform');
    expect(useToastStore.getState()).toMatchObject({ type: 'error', message: 'Update failed. Try again or open the download page.' });
    expect(useClientUpdateStore.getState().busy).toBe(false);
    expect(shell.callsOf('plugin:process|restart')).toEqual([]);

    fireEvent.click(screen.getByRole('button', { name: 'Open download page' }));
    await flush();
    expect(shell.callsOf('plugin:opener|open_url')).toEqual([
      expect.objectContaining({ url: 'https://quorvel.example.com/download' }),
    ]);
  });

  it('a download without a length pulses at 35% until it finishes', async () => {
    await mountWith(SOFT);
    let channel = 0;
    shell.answer('plugin:updater|check', RELEASE);
    shell.answer('plugin:updater|download', ({ onEvent }: Record<string, unknown>) => {
      channel = onEvent as number;
      return new Promise(() => {});
    });
    fireEvent.click(screen.getByRole('button', { name: 'Update' }));
    await flush();
    act(() => shell.deliver(channel, { event: 'Started', data: {} }));
    act(() => shell.deliver(channel, { event: 'Progress', data: { chunkLength: 4096 } }));
    expect(screen.getByRole('status')).toHaveTextContent('Downloading update…');
    expect(screen.getByRole('progressbar')).not.toHaveAttribute('aria-valuenow');
    expect(screen.getByTestId('update-progress-fill')).toHaveStyle({ width: '35%' });
    expect(screen.getByTestId('update-progress-fill')).toHaveClass('animate-pulse');
    act(() => shell.deliver(channel, { event: 'Finished' }));
    expect(screen.getByRole('status')).toHaveTextContent('100%');
  });

  it.each([
    ['during the updater check', 'check'],
    ['during the download', 'download'],
  ])('Cancel %s offers the update again and closes the handle', async (_, step) => {
    await mountWith(SOFT);
    let release!: (value: unknown) => void;
    const pending = new Promise((resolve) => (release = resolve));
    if (step === 'check') shell.answer('plugin:updater|check', () => pending.then(() => RELEASE));
    else {
      shell.answer('plugin:updater|check', RELEASE);
      shell.answer('plugin:updater|download', () => pending.then(() => 8));
    }
    fireEvent.click(screen.getByRole('button', { name: 'Update' }));
    await flush();
    fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    expect(useClientUpdateStore.getState().busy).toBe(false);
    expect(screen.getByRole('button', { name: 'Update' })).toBeInTheDocument();
    await act(async () => release(undefined));
    expect(screen.queryByRole('status')).toBeNull();
    expect(screen.queryByRole('alert')).toBeNull();
    expect(shell.callsOf('plugin:updater|install')).toEqual([]);
    expect(shell.callsOf('plugin:resources|close')).toContainEqual({ rid: 7 });
    expect(useClientUpdateStore.getState().busy).toBe(false);
  });

  it('a forced update without a download page that fails offers Retry, which installs and relaunches', async () => {
    await mountWith({ ...FORCE, storeUrl: '  ' });
    shell.answer('plugin:updater|check', RELEASE);
    shell.answer('plugin:updater|download', () => 8);
    shell.fail('plugin:updater|download', 'install failed: the folder /opt/quorvel is not writable (Read-only file system)');
    fireEvent.click(screen.getByRole('button', { name: 'Update' }));
    await flush();
    expect(screen.getByRole('alert')).toHaveTextContent(
      'Update failed. Try again or open the download page.' +
        'install failed: the folder /opt/quorvel is not writable (Read-only file system)',
    );
    expect(screen.getAllByRole('button').map((button) => button.textContent)).toEqual(['Retry']);

    shell.answer('plugin:updater|download', () => 8);
    fireEvent.click(screen.getByRole('button', { name: 'Retry' }));
    await flush();
    expect(shell.callsOf('plugin:updater|install')).toHaveLength(1);
    expect(shell.callsOf('plugin:process|restart')).toHaveLength(1);
    expect(screen.getByRole('status')).toHaveTextContent('Installing…');
  });

  it.each([
    ['soft', SOFT],
    ['forced', FORCE],
  ])('a %s update whose relaunch fails after the install says so and offers Quit', async (_, answer) => {
    await installWithFailedRelaunch(answer);
    expect(shell.callsOf('plugin:updater|install')).toHaveLength(1);
    expect(installedMessage()).toBeInTheDocument();
    expect(screen.queryByRole('progressbar')).toBeNull();
    expect(screen.queryByRole('alert')).toBeNull();
    // Only the way out: the backdrop no longer puts a soft update off.
    expect(screen.getAllByRole('button').map((button) => button.getAttribute('aria-label') ?? button.textContent)).toEqual([
      'Quit',
    ]);
    expect(useClientUpdateStore.getState().busy).toBe(false);

    // No check replaces what it says while the client waits to be started again.
    act(() => useClientUpdateStore.getState().requestManualCheck());
    await flush();
    expect(fetchClientUpdate).toHaveBeenCalledTimes(1);

    fireEvent.click(screen.getByRole('button', { name: 'Quit' }));
    await flush();
    expect(shell.callsOf('plugin:process|exit')).toEqual([{ code: 0 }]);
  });

  it('no update from the shell ends in the failed phase', async () => {
    await mountWith(SOFT);
    fireEvent.click(screen.getByRole('button', { name: 'Update' }));
    await flush();
    expect(screen.getByRole('alert')).toHaveTextContent('Update failed.');
    expect(screen.getByRole('button', { name: 'Update' })).toBeInTheDocument();
  });
});

describe('once installed without a new start', () => {
  it.each([
    ['a click on the backdrop', (dialog: HTMLElement) => fireEvent.click(dialog.parentElement!.firstElementChild!)],
    ['Escape', () => fireEvent.keyDown(window, { key: 'Escape' })],
  ])('%s leaves the message to quit in place, and a manual check then downloads nothing', async (_, dismiss) => {
    await installWithFailedRelaunch(SOFT);
    dismiss(screen.getByRole('dialog', { name: 'Update available' }));
    await flush();
    expect(installedMessage()).toBeInTheDocument();
    expect(window.localStorage.getItem(CLIENT_UPDATE_SNOOZE_KEY)).toBeNull();

    act(() => useClientUpdateStore.getState().requestManualCheck());
    await flush();
    expect(installedMessage()).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Update' })).toBeNull();
    expect(shell.callsOf('plugin:updater|check')).toHaveLength(1);
  });

  it.each([
    ['the start check of the reloaded page', false],
    ['a manual check of the reloaded page, whose start check failed', true],
  ])('%s offered the installed version again: the message to quit, no second download', async (_, manual) => {
    await installWithFailedRelaunch(SOFT);
    // The page loads afresh (a 401 does) while the old program still runs.
    cleanup();
    fetchClientUpdate.mockResolvedValue(SOFT);
    if (manual) fetchClientUpdate.mockRejectedValueOnce(new Error('offline'));
    render(<ClientUpdateDialog />);
    await flush();
    if (manual) {
      expect(screen.queryByRole('dialog')).toBeNull();
      act(() => useClientUpdateStore.getState().requestManualCheck());
      await flush();
    }
    expect(installedMessage()).toBeInTheDocument();
    expect(screen.getAllByRole('button').map((button) => button.textContent)).toEqual(['Quit']);
    expect(shell.callsOf('plugin:updater|check')).toHaveLength(1);
    expect(shell.callsOf('plugin:updater|download')).toHaveLength(1);
    expect(useToastStore.getState().visible).toBe(false);
  });

  it.each([
    ['"later"', 'later'],
    ['an empty status', ''],
    ['a number', 7],
    ['no status', undefined],
  ])('an answer of %s naming the installed version shows nothing, and later checks still offer updates', async (_, status) => {
    vi.useFakeTimers();
    window.sessionStorage.setItem(CLIENT_UPDATE_INSTALLED_KEY, '2.0.0');
    const odd = { ...SOFT, status: status as ClientUpdateInfo['status'] };
    await mountWith(odd);
    expect(screen.queryByRole('dialog')).toBeNull();

    act(() => useClientUpdateStore.getState().requestManualCheck());
    await flush();
    expect(fetchClientUpdate).toHaveBeenCalledTimes(2);
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(useToastStore.getState().visible).toBe(false);

    fetchClientUpdate.mockResolvedValue({ ...SOFT, latestVersion: '2.0.1' });
    await act(async () => vi.advanceTimersByTime(CLIENT_UPDATE_RECHECK_MS));
    setVisibility('visible');
    await flush();
    expect(screen.getByRole('dialog', { name: 'Update available' })).toHaveTextContent('Version 2.0.1 is available.');
    expect(screen.getByRole('button', { name: 'Update' })).toBeInTheDocument();
  });

  it('a newer version than the installed one is offered as usual', async () => {
    await installWithFailedRelaunch(SOFT);
    cleanup();
    await mountWith({ ...SOFT, latestVersion: '2.0.1' });
    expect(screen.getByRole('dialog', { name: 'Update available' })).toHaveTextContent('Version 2.0.1 is available.');
    expect(screen.getByRole('button', { name: 'Update' })).toBeInTheDocument();
  });
});

describe('a check answered after the update started', () => {
  it.each([
    ['the download runs', () => shell.answer('plugin:updater|download', () => new Promise(() => {})), /^Downloading update…$/],
    ['the update is installed', () => undefined, /^The update is installed/],
  ])('leaves what the dialog shows while %s', async (_, prepare, shown) => {
    await mountWith(SOFT);
    const held = deferred<ClientUpdateInfo>();
    fetchClientUpdate.mockReturnValueOnce(held.promise);
    act(() => useClientUpdateStore.getState().requestManualCheck());
    shell.answer('plugin:updater|check', RELEASE);
    shell.answer('plugin:updater|download', () => 8);
    shell.fail('plugin:process|restart', 'process: restart failed');
    prepare();
    fireEvent.click(screen.getByRole('button', { name: 'Update' }));
    await flush();

    await act(async () => held.resolve(SOFT));
    await flush();
    expect(screen.getByRole('status')).toHaveTextContent(shown);
    expect(screen.queryByRole('button', { name: 'Update' })).toBeNull();
    expect(shell.callsOf('plugin:updater|check')).toHaveLength(1);
  });
});
