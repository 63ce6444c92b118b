// Who holds the keyboard while a layer is open: the palette opened over the client update or a
// drawer lies above it and gives the keyboard back on Escape; under a layer the page's shortcuts
// and the palette's commands do nothing.
import { act, cleanup, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useLayoutEffect, useState } from 'react';
import { MemoryRouter, useLocation } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ClientUpdateDialog } from '../../clientUpdate/ClientUpdateDialog';
import type { ClientUpdateInfo } from '../../clientUpdate/clientUpdateApi';
import { installFakeShell, removeFakeShell } from '../../desktop/__tests__/fakeShell';
import { EnglishTexts as Texts } from '../../i18n/testTexts';
import { installOverlayLevels } from '../../ui/__tests__/overlayLevels';
import { Drawer } from '../../ui/Drawer';
import { Select } from '../../ui/Select';
import { useWorkspaceLayoutStore } from '../../workspace/useWorkspaceLayoutStore';
import { CommandPalette } from '../CommandPalette';
import { registerCommand } from '../commandRegistry';
import { useCommandPaletteStore } from '../paletteStore';
import { useWorkspaceShortcuts } from '../useWorkspaceShortcuts';

const fetchClientUpdate = vi.fn<(platform: string, version: string) => Promise<ClientUpdateInfo>>();
vi.mock('../../clientUpdate/clientUpdateApi', () => ({
  fetchClientUpdate: (platform: string, version: string) => fetchClientUpdate(platform, version),
}));

const SOFT: ClientUpdateInfo = { status: 'soft', latestVersion: '2.0.0' };
const FORCE: ClientUpdateInfo = { status: 'force', latestVersion: '2.0.0' };
const NONE: ClientUpdateInfo = { status: 'none', latestVersion: '1.2.3' };

let openDrawer: () => void = () => {};

function Workspace() {
  useWorkspaceShortcuts(true);
  const [drawer, setDrawer] = useState(false);
  useLayoutEffect(() => {
    openDrawer = () => setDrawer(true);
  }, []);
  return (
    <>
      <main tabIndex={-1}>
        <p data-testid="where">{useLocation().pathname}</p>
        <Select aria-label="Zone" defaultValue="utc">
          <option value="utc">UTC</option>
          <option value="tokyo">Tokyo</option>
        </Select>
      </main>
      <Drawer open={drawer} title="Read article" onClose={() => setDrawer(false)}>
        <button type="button">Translate</button>
      </Drawer>
      <ClientUpdateDialog />
      <CommandPalette />
    </>
  );
}

const flush = () =>
  act(async () => {
    for (let i = 0; i < 20; i += 1) await Promise.resolve();
  });

async function renderWorkspace(update: ClientUpdateInfo) {
  fetchClientUpdate.mockResolvedValue(update);
  render(
    <Texts>
      <MemoryRouter initialEntries={['/app/me']}>
        <Workspace />
      </MemoryRouter>
    </Texts>,
  );
  await flush();
}

const where = () => screen.getByTestId('where').textContent;
const focused = () => document.activeElement as HTMLElement;
const stepped = vi.fn();
let removeLevels = () => {};
let unregisterStep = () => {};

beforeEach(() => {
  installFakeShell();
  removeLevels = installOverlayLevels();
  unregisterStep = registerCommand({ id: 'monitor.next', labelKey: 'workspace.monitorList', run: stepped });
  stepped.mockReset();
  useWorkspaceLayoutStore.setState({ navCollapsed: false });
});

afterEach(() => {
  cleanup();
  unregisterStep();
  removeLevels();
  removeFakeShell();
  act(() => useCommandPaletteStore.getState().closePalette());
});

describe('one layer holds the keyboard', () => {
  it.each([
    ['the soft update dialog', SOFT, 'Update available', false],
    ['the forced update dialog', FORCE, 'Update required', false],
    ['a drawer', NONE, 'Read article', true],
  ])('under %s the page keys do nothing, and the palette opens above it and gives the keyboard back', async (_name, update, title, escapeCloses) => {
    const user = userEvent.setup();
    await renderWorkspace(update);
    if (update === NONE) act(() => openDrawer());
    const layer = screen.getByRole('dialog', { name: title });
    await user.tab();
    const inLayer = focused();
    expect(layer).toContainElement(inLayer);

    // The jumps and the chords that act on the page are the layer's keys now.
    await user.keyboard('gm{Control>}b{/Control}');
    expect(where()).toBe('/app/me');
    expect(useWorkspaceLayoutStore.getState().navCollapsed).toBe(false);

    await user.keyboard('{Control>}k{/Control}');
    const palette = screen.getByRole('dialog', { name: 'Command palette' });
    expect(screen.getByRole('combobox')).toHaveFocus();
    await user.tab();
    await user.tab();
    expect(palette).toContainElement(focused());
    // Nothing it could offer would act on this layer: no command is listed, and Enter runs none.
    expect(screen.queryAllByRole('option')).toEqual([]);
    expect(palette).toHaveTextContent('No matching commands');
    await user.click(screen.getByRole('combobox'));
    await user.keyboard('monitor{Enter}');
    expect(stepped).not.toHaveBeenCalled();

    await user.keyboard('{Control>}k{/Control}{Escape}');
    expect(screen.queryByRole('dialog', { name: 'Command palette' })).toBeNull();
    expect(inLayer).toHaveFocus();
    await user.keyboard('{Escape}');
    expect(screen.queryByRole('dialog', { name: title }) === null).toBe(escapeCloses);
    expect(where()).toBe('/app/me');
  });

  it('keeps the keyboard in the palette when a layer opens beneath it, and runs nothing over that layer', async () => {
    const user = userEvent.setup();
    await renderWorkspace(NONE);
    await user.keyboard('{Control>}k{/Control}');
    await user.keyboard('monitor');
    expect(screen.getByRole('option', { name: /Monitors/ })).toBeInTheDocument();

    act(() => openDrawer());
    expect(screen.getByRole('combobox')).toHaveFocus();
    expect(screen.queryByRole('option', { name: /Monitors/ })).toBeNull();
    await user.keyboard('{Enter}');
    expect(stepped).not.toHaveBeenCalled();
    // Closed, the palette leaves the keyboard to the drawer now on top, not to the page beneath it.
    await user.keyboard('{Escape}');
    expect(screen.getByRole('dialog', { name: 'Read article' })).toHaveFocus();
  });

  it('lets an open list go when the palette takes the keyboard, and the page keys act once all is closed', async () => {
    const user = userEvent.setup();
    await renderWorkspace(NONE);
    const zone = screen.getByRole('button', { name: /^Zone/ });
    await user.click(zone);
    expect(screen.getByRole('option', { name: 'Tokyo' })).toBeInTheDocument();
    await user.keyboard('gm');
    expect(where()).toBe('/app/me');

    await user.keyboard('{Control>}k{/Control}');
    expect(screen.queryByRole('option', { name: 'Tokyo' })).toBeNull();
    expect(screen.getByRole('option', { name: /Monitors/ })).toBeInTheDocument();
    await user.keyboard('{Escape}');
    expect(zone).toHaveFocus();
    await user.keyboard('gm');
    expect(where()).toBe('/app/monitors');
  });
});
