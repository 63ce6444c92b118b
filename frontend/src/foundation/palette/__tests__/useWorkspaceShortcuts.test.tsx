import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useLayoutEffect, useState } from 'react';
import { MemoryRouter, useLocation, useNavigationType } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useWorkspaceLayoutStore } from '../../workspace/useWorkspaceLayoutStore';
import { CommandPalette } from '../CommandPalette';
import { listCommands } from '../commandRegistry';
import { useCommandPaletteStore } from '../paletteStore';
import { JUMP_TIMEOUT_MS, useWorkspaceShortcuts } from '../useWorkspaceShortcuts';
import { EnglishTexts as Texts } from '../../i18n/testTexts';

let setEnabled: (enabled: boolean) => void = () => {};

function Workspace() {
  const [enabled, setState] = useState(true);
  useLayoutEffect(() => {
    setEnabled = setState;
  }, []);
  useWorkspaceShortcuts(enabled);
  const location = useLocation();
  const navigationType = useNavigationType();
  return (
    <>
      <p data-testid="where">{`${navigationType} ${location.pathname}`}</p>
      <input aria-label="Search monitors" />
      <div aria-label="Notes" contentEditable suppressContentEditableWarning>
        <span>note</span>
      </div>
      <CommandPalette />
    </>
  );
}

function renderWorkspace() {
  render(
    <Texts>
      <MemoryRouter initialEntries={['/app/me']}>
        <Workspace />
      </MemoryRouter>
    </Texts>,
  );
}

const where = () => screen.getByTestId('where').textContent;
const paletteOpen = () => useCommandPaletteStore.getState().open;

type Step = string | { key: string; shiftKey?: boolean; ctrlKey?: boolean; altKey?: boolean; metaKey?: boolean } | number;

function press(step: Exclude<Step, number>, target: Element = document.body): boolean {
  const init = typeof step === 'string' ? { key: step } : step;
  let notPrevented = true;
  act(() => {
    notPrevented = fireEvent.keyDown(target, init);
  });
  return notPrevented;
}

beforeEach(() => {
  localStorage.clear();
  useWorkspaceLayoutStore.setState({ navCollapsed: false, inspectorOpen: true });
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  act(() => useCommandPaletteStore.getState().closePalette());
});

describe('"g" jumps', () => {
  it.each<[string, Step[], string]>([
    ['g then m', ['g', 'm'], 'PUSH /app/monitors'],
    ['g, just under the limit, then h', ['g', JUMP_TIMEOUT_MS - 1, 'h'], 'PUSH /app/home'],
    ['g, a pause past the limit, then m', ['g', JUMP_TIMEOUT_MS + 1, 'm'], 'POP /app/me'],
    ['g, x, then m', ['g', 'x', 'm'], 'POP /app/me'],
    ['g, g, then m', ['g', 'g', 'm'], 'POP /app/me'],
    ['Shift+G then n', [{ key: 'G', shiftKey: true }, 'n'], 'PUSH /app/notifications'],
    ['g then Shift+N', ['g', { key: 'N', shiftKey: true }], 'PUSH /app/notifications'],
    ['Ctrl+G then n', [{ key: 'g', ctrlKey: true }, 'n'], 'POP /app/me'],
    ['Alt+G then n', [{ key: 'g', altKey: true }, 'n'], 'POP /app/me'],
    ['Meta+G then n', [{ key: 'g', metaKey: true }, 'n'], 'POP /app/me'],
  ])('%s', (_case, steps, expected) => {
    vi.useFakeTimers();
    renderWorkspace();
    for (const step of steps) {
      if (typeof step === 'number') act(() => vi.advanceTimersByTime(step));
      else press(step);
    }
    expect(where()).toBe(expected);
  });

  it('ignores presses in text fields and editable elements, and suppresses the completing key', () => {
    vi.useFakeTimers();
    renderWorkspace();
    const field = screen.getByRole('textbox', { name: 'Search monitors' });
    press('g', field);
    press('m');
    expect(where()).toBe('POP /app/me');

    press('g');
    press('m', field);
    press('h', screen.getByText('note'));
    expect(press('n')).toBe(false);
    expect(where()).toBe('PUSH /app/notifications');
  });

  it('stops when disabled: no commands, no keys, and a pending "g" is dropped', () => {
    vi.useFakeTimers();
    renderWorkspace();
    expect(listCommands().map((command) => command.id)).toEqual([
      'palette.toggle',
      'nav.home',
      'nav.monitors',
      'nav.notifications',
      'nav.me',
      'nav.manage',
      'workspace.toggleNav',
      'workspace.toggleInspector',
    ]);
    press('g');
    act(() => setEnabled(false));
    expect(listCommands()).toEqual([]);
    expect(vi.getTimerCount()).toBe(0);
    press({ key: 'k', ctrlKey: true });
    expect(paletteOpen()).toBe(false);

    act(() => setEnabled(true));
    press('m');
    expect(where()).toBe('POP /app/me');
  });
});

describe('chords', () => {
  it('Ctrl or Meta+K opens the palette outside text fields and cannot close it from its own field', () => {
    renderWorkspace();
    press({ key: 'k', ctrlKey: true }, screen.getByRole('textbox', { name: 'Search monitors' }));
    expect(paletteOpen()).toBe(false);

    expect(press({ key: 'k', ctrlKey: true })).toBe(false);
    expect(paletteOpen()).toBe(true);
    const paletteField = screen.getByRole('combobox');
    expect(paletteField).toHaveFocus();
    press({ key: 'k', ctrlKey: true }, paletteField);
    expect(paletteOpen()).toBe(true);

    press('Escape', paletteField);
    expect(paletteOpen()).toBe(false);
    press({ key: 'K', metaKey: true });
    expect(paletteOpen()).toBe(true);
  });

  it('Ctrl+B and Ctrl+\\ flip the rail and the inspector; AltGr typing "\\" does not', () => {
    renderWorkspace();
    press({ key: 'b', ctrlKey: true });
    expect(useWorkspaceLayoutStore.getState().navCollapsed).toBe(true);

    expect(press({ key: '\\', ctrlKey: true, altKey: true })).toBe(true);
    expect(useWorkspaceLayoutStore.getState().inspectorOpen).toBe(true);
    press({ key: '\\', ctrlKey: true });
    expect(useWorkspaceLayoutStore.getState().inspectorOpen).toBe(false);

    // A chord cancels a pending jump.
    vi.useFakeTimers();
    press('g');
    press({ key: 'b', ctrlKey: true });
    press('m');
    expect(where()).toBe('POP /app/me');
    expect(useWorkspaceLayoutStore.getState().navCollapsed).toBe(false);
  });
});
