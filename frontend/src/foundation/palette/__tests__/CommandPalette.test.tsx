import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { CommandPalette } from '../CommandPalette';
import { registerCommand, type PaletteCommand } from '../commandRegistry';
import { useCommandPaletteStore } from '../paletteStore';
import { builtInCommands } from '../useWorkspaceShortcuts';
import { EnglishTexts as Texts } from '../../i18n/testTexts';

const unregister: Array<() => void> = [];
let go: ReturnType<typeof vi.fn<(path: string) => void>>;

function register(command: PaletteCommand) {
  unregister.push(registerCommand(command));
}

function openPalette() {
  render(<CommandPalette />, { wrapper: Texts });
  act(() => useCommandPaletteStore.getState().openPalette());
  return screen.getByRole('combobox');
}

const rowLabels = () =>
  screen.queryAllByRole('option').map((row) => row.firstElementChild?.textContent);
const selectedLabel = () =>
  screen.getAllByRole('option').find((row) => row.getAttribute('aria-selected') === 'true')?.firstElementChild
    ?.textContent;

beforeEach(() => {
  go = vi.fn<(path: string) => void>();
  for (const command of builtInCommands(go)) register(command);
});

afterEach(() => {
  cleanup();
  for (const remove of unregister.splice(0)) remove();
  act(() => useCommandPaletteStore.getState().closePalette());
});

describe('CommandPalette', () => {
  it('opens as a named dialog at the end of the body with the search field focused', () => {
    const field = openPalette();
    const dialog = screen.getByRole('dialog', { name: 'Command palette' });
    expect(document.body.lastElementChild).toContainElement(dialog);
    expect(field).toHaveFocus();
    expect(field).toHaveAttribute('placeholder', 'Type a command or jump…');
    // Every built-in command but the palette's own toggle, with its shortcut text.
    expect(rowLabels()).toEqual(['Home', 'Topics', 'Alerts', 'Settings', 'Watchdesk', 'Collapse', 'Toggle inspector']);
    expect(within(screen.getByRole('option', { name: /Alerts/ })).getByText('G N')).toBeInTheDocument();
  });

  it.each([
    ['nav', ['Home', 'Topics', 'Alerts', 'Settings', 'Watchdesk']],
    ['  NAV.  ', ['Home', 'Topics', 'Alerts', 'Settings', 'Watchdesk']],
    ['alerts', ['Alerts']],
    ['collapse', ['Collapse']],
    ['togglenav', []],
    ['palette', []],
  ])('the query %j shows %j', async (query, labels) => {
    const field = openPalette();
    await userEvent.type(field, query);
    expect(rowLabels()).toEqual(labels);
    if (labels.length === 0) expect(screen.getByText('No matching commands')).toBeInTheDocument();
  });

  it('moves the highlight with the arrows and the mouse, and runs the highlighted row after closing', async () => {
    const user = userEvent.setup();
    const field = openPalette();
    expect(selectedLabel()).toBe('Home');

    await user.keyboard('{ArrowUp}');
    expect(selectedLabel()).toBe('Home');
    for (let i = 0; i < 10; i += 1) await user.keyboard('{ArrowDown}');
    expect(selectedLabel()).toBe('Toggle inspector');

    // A new query starts again from the first row.
    await user.type(field, 't');
    expect(rowLabels()).toEqual(['Topics', 'Alerts', 'Settings', 'Watchdesk', 'Collapse', 'Toggle inspector']);
    expect(selectedLabel()).toBe('Topics');
    await user.keyboard('{ArrowDown}{ArrowDown}{ArrowUp}');
    expect(selectedLabel()).toBe('Alerts');

    let stateWhenRun: { open: boolean; query: string } | undefined;
    go.mockImplementation(() => {
      const { open, query } = useCommandPaletteStore.getState();
      stateWhenRun = { open, query };
    });
    await user.keyboard('{Enter}');
    expect(go).toHaveBeenCalledExactlyOnceWith('/app/notifications');
    expect(stateWhenRun).toEqual({ open: false, query: '' });
    expect(screen.queryByRole('dialog')).toBeNull();

    act(() => useCommandPaletteStore.getState().openPalette());
    await user.hover(screen.getByRole('option', { name: /Topics/ }));
    expect(selectedLabel()).toBe('Topics');
    await user.click(screen.getByRole('option', { name: /Settings/ }));
    expect(go).toHaveBeenLastCalledWith('/app/me');
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('runs nothing from an empty list', async () => {
    const user = userEvent.setup();
    const field = openPalette();
    await user.type(field, 'zzz');
    await user.keyboard('{ArrowDown}{Enter}');
    expect(go).not.toHaveBeenCalled();
    expect(screen.getByRole('dialog')).toBeInTheDocument();
  });

  it.each([
    ['isComposing', { isComposing: true }],
    ['key code 229', { keyCode: 229 }],
  ])('leaves Enter and the arrows to an input method that is composing (%s)', (_case, composing) => {
    const field = openPalette();
    fireEvent.keyDown(field, { key: 'ArrowDown', ...composing });
    expect(selectedLabel()).toBe('Home');
    expect(fireEvent.keyDown(field, { key: 'Enter', ...composing })).toBe(true);
    expect(go).not.toHaveBeenCalled();
    expect(screen.getByRole('dialog')).toBeInTheDocument();

    fireEvent.keyDown(field, { key: 'Enter' });
    expect(go).toHaveBeenCalledExactlyOnceWith('/app/home');
  });

  it('closes on Escape anywhere and on the backdrop, emptying the query', async () => {
    const user = userEvent.setup();
    const field = openPalette();
    await user.type(field, 'nav');
    expect(fireEvent.keyDown(document.body, { key: 'Escape' })).toBe(false);
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(useCommandPaletteStore.getState().query).toBe('');

    act(() => useCommandPaletteStore.getState().openPalette());
    await user.click(screen.getByRole('button', { name: 'Close' }));
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('follows the registry while open: a replaced command keeps its row, a new one is appended', () => {
    openPalette();
    const replacement = vi.fn();
    act(() => register({ id: 'nav.monitors', labelKey: 'workspace.cmd.empty', run: replacement }));
    act(() => register({ id: 'monitor.next', labelKey: 'workspace.monitorList', run: () => {} }));
    expect(rowLabels()).toEqual([
      'Home',
      'No matching commands',
      'Alerts',
      'Settings',
      'Watchdesk',
      'Collapse',
      'Toggle inspector',
      'Monitors',
    ]);
  });
});
