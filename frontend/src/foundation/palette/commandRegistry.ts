// The command registry: entries any view can add, listed by the palette and run by chords.

export interface PaletteChord {
  /** Compared with the event's key without regard to case. */
  key: string;
  /** Ctrl or Meta must be held. */
  mod?: boolean;
  /** Shift must be held. */
  shift?: boolean;
}

export interface PaletteCommand {
  /** Unique within the registry; a later registration with the same id replaces the entry in place. */
  id: string;
  /** Dictionary key of the label shown in the palette and searched. */
  labelKey: string;
  /** Shown at the right of the palette row; display only. */
  shortcutLabel?: string;
  chord?: PaletteChord;
  /**
   * Acts on the layers themselves (the palette's own chord), so it works while one is open. Every
   * other command acts on the page beneath them, and only while nothing lies over it.
   */
  overLayers?: boolean;
  run: () => void;
}

// A Map keeps the order of first insertion; replacing a value keeps its place.
const commands = new Map<string, PaletteCommand>();
const listeners = new Set<() => void>();
let snapshot: readonly PaletteCommand[] = [];

function changed(): void {
  snapshot = Array.from(commands.values());
  for (const listener of Array.from(listeners)) listener();
}

/** Stores the command under its id; the returned function removes it only if it is still this command. */
export function registerCommand(command: PaletteCommand): () => void {
  commands.set(command.id, command);
  changed();
  return () => {
    if (commands.get(command.id) !== command) return;
    commands.delete(command.id);
    changed();
  };
}

/** The registered commands in registry order; the same array until the registry changes. */
export function listCommands(): readonly PaletteCommand[] {
  return snapshot;
}

export function runCommand(id: string): boolean {
  const command = commands.get(id);
  if (!command) return false;
  command.run();
  return true;
}

/**
 * Whether the command may act, given whether the page holds the keyboard (`pageHoldsKeyboard` of
 * the overlay stack, for a chord or for the palette).
 */
export function commandMayAct(command: PaletteCommand, pageHoldsKeyboard: boolean): boolean {
  return command.overLayers === true || pageHoldsKeyboard;
}

export function subscribeCommands(listener: () => void): () => void {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
}

export type ChordEvent = Pick<KeyboardEvent, 'key' | 'ctrlKey' | 'metaKey' | 'shiftKey' | 'altKey'> & {
  getModifierState?: (key: string) => boolean;
};

/**
 * Whether Ctrl or Meta counts as held. AltGr, which several keyboard layouts need for characters
 * such as "\" or "@", arrives as Ctrl and Alt together; that pair is a character, not a Ctrl chord.
 */
function commandModifierHeld(event: ChordEvent): boolean {
  if (event.metaKey) return true;
  if (!event.ctrlKey) return false;
  return !event.altKey && event.getModifierState?.('AltGraph') !== true;
}

export function matchesChord(event: ChordEvent, command: PaletteCommand): boolean {
  const chord = command.chord;
  if (!chord) return false;
  if (commandModifierHeld(event) !== (chord.mod ?? false)) return false;
  if (event.shiftKey !== (chord.shift ?? false)) return false;
  return typeof event.key === 'string' && event.key.toLowerCase() === chord.key.toLowerCase();
}
