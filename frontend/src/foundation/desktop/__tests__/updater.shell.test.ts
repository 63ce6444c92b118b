import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { desktopBridge } from '../desktopBridge';
import type { DesktopUpdateDownloadEvent } from '../desktopTypes';
import { type FakeShell, installFakeShell, removeFakeShell } from './fakeShell';

const RELEASE = {
  rid: 11,
  currentVersion: '1.2.3',
  version: '1.3.0',
  date: '2025-01-02T03:04:05Z',
  body: 'Fixes',
  rawJson: { version: '1.3.0' },
};
let shell: FakeShell;

beforeEach(() => {
  shell = installFakeShell();
});

afterEach(() => {
  removeFakeShell();
});

describe('the update handle', () => {
  it('answers null when the updater offers nothing, asking with a 30 s time-out', async () => {
    expect(await desktopBridge.checkDesktopAppUpdate()).toBeNull();
    expect(shell.calls).toEqual([{ cmd: 'plugin:updater|check', args: { timeout: 30000 } }]);
  });

  it('refuses to install before a download', async () => {
    shell.answer('plugin:updater|check', RELEASE);
    const update = (await desktopBridge.checkDesktopAppUpdate())!;
    expect(update).toMatchObject({ currentVersion: '1.2.3', version: '1.3.0', date: RELEASE.date, body: 'Fixes' });
    await expect(update.install()).rejects.toThrow('Update.install called before Update.download');
    expect(shell.callsOf('plugin:updater|install')).toEqual([]);
  });

  it('reports download progress in order, installs the downloaded bytes and closes bytes before the update', async () => {
    shell.answer('plugin:updater|check', RELEASE);
    shell.answer('plugin:updater|download', ({ onEvent }: Record<string, unknown>) => {
      expect(onEvent).toBeTypeOf('number');
      shell.deliver(onEvent as number, { event: 'Started', data: { contentLength: 10 } });
      shell.deliver(onEvent as number, { event: 'Progress', data: { chunkLength: 4 } });
      shell.deliver(onEvent as number, { event: 'Progress', data: { chunkLength: 6 } });
      shell.deliver(onEvent as number, { event: 'Finished' });
      return 12;
    });
    const update = (await desktopBridge.checkDesktopAppUpdate())!;
    const events: DesktopUpdateDownloadEvent[] = [];
    await update.download((event) => events.push(event));
    expect(events.map((e) => e.event)).toEqual(['Started', 'Progress', 'Progress', 'Finished']);
    expect(shell.callsOf('plugin:updater|download')).toEqual([{ onEvent: expect.any(Number), rid: 11 }]);

    await update.install();
    expect(shell.callsOf('plugin:updater|install')).toEqual([{ updateRid: 11, bytesRid: 12 }]);

    await update.download();
    await update.close();
    expect(shell.callsOf('plugin:resources|close')).toEqual([{ rid: 12 }, { rid: 11 }]);
  });
});
