import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  listCommands,
  matchesChord,
  registerCommand,
  runCommand,
  subscribeCommands,
  type ChordEvent,
  type PaletteChord,
  type PaletteCommand,
} from '../commandRegistry';

const cleanups: Array<() => void> = [];

function add(command: PaletteCommand): () => void {
  const unregister = registerCommand(command);
  cleanups.push(unregister);
  return unregister;
}

function command(id: string, run = vi.fn()): PaletteCommand {
  return { id, labelKey: `label.${id}`, run };
}

afterEach(() => {
  for (const cleanup of cleanups.splice(0)) cleanup();
});

describe('command registry', () => {
  it('replaces in place by id, and an unregister removes only its own command', () => {
    const listener = vi.fn();
    const unsubscribe = subscribeCommands(listener);
    const first = command('a');
    const other = command('b');
    const second = command('a');

    const removeFirst = add(first);
    add(other);
    const removeSecond = add(second);
    expect(listCommands()).toEqual([second, other]);
    expect(listener).toHaveBeenCalledTimes(3);

    removeFirst();
    expect(listCommands()).toEqual([second, other]);
    expect(listener).toHaveBeenCalledTimes(3);

    removeSecond();
    removeSecond();
    expect(listCommands()).toEqual([other]);
    expect(listener).toHaveBeenCalledTimes(4);

    // Removed and added again: to the end.
    add(first);
    expect(listCommands()).toEqual([other, first]);

    unsubscribe();
    add(command('c'));
    expect(listener).toHaveBeenCalledTimes(5);
  });

  it('runs a command by id and answers whether there was one', () => {
    const run = vi.fn();
    add(command('known', run));
    expect(runCommand('known')).toBe(true);
    expect(run).toHaveBeenCalledTimes(1);
    expect(runCommand('unknown')).toBe(false);
  });
});

describe('matchesChord', () => {
  const keyEvent = (key: string, held: Partial<Omit<ChordEvent, 'key'>> = {}): ChordEvent => ({
    key,
    ctrlKey: false,
    metaKey: false,
    shiftKey: false,
    altKey: false,
    ...held,
  });
  const altGraphHeld = (key: string): ChordEvent => ({
    ...keyEvent(key, { ctrlKey: true }),
    getModifierState: (name) => name === 'AltGraph',
  });

  it.each<[string, ChordEvent, PaletteChord | undefined, boolean]>([
    ['Ctrl+K', keyEvent('k', { ctrlKey: true }), { key: 'k', mod: true }, true],
    ['Meta+K, key in upper case', keyEvent('K', { metaKey: true }), { key: 'k', mod: true }, true],
    ['K without a modifier', keyEvent('k'), { key: 'k', mod: true }, false],
    ['Ctrl+K for a chord without mod', keyEvent('k', { ctrlKey: true }), { key: 'k' }, false],
    ['Ctrl+Shift+K for a chord without shift', keyEvent('K', { ctrlKey: true, shiftKey: true }), { key: 'k', mod: true }, false],
    ['Ctrl+Shift+K for a chord with shift', keyEvent('K', { ctrlKey: true, shiftKey: true }), { key: 'k', mod: true, shift: true }, true],
    ['Ctrl+B for the K chord', keyEvent('b', { ctrlKey: true }), { key: 'k', mod: true }, false],
    ['AltGr as Ctrl+Alt typing a backslash', keyEvent('\\', { ctrlKey: true, altKey: true }), { key: '\\', mod: true }, false],
    ['AltGr reported as the AltGraph state', altGraphHeld('\\'), { key: '\\', mod: true }, false],
    ['AltGr typing @ for a chord without mod', keyEvent('@', { ctrlKey: true, altKey: true }), { key: '@' }, true],
    ['Meta+Alt+K (Alt is not examined)', keyEvent('k', { metaKey: true, altKey: true }), { key: 'k', mod: true }, true],
    ['Alt+\\ for a chord without mod', keyEvent('\\', { altKey: true }), { key: '\\' }, true],
    ['a command without a chord', keyEvent('k', { ctrlKey: true }), undefined, false],
  ])('%s', (_case, event, chord, expected) => {
    expect(matchesChord(event, { id: 'x', labelKey: 'x', chord, run: () => {} })).toBe(expected);
  });
});
