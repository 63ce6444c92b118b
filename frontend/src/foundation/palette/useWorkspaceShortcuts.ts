// The built-in palette commands and the desktop layout's keyboard handling: chords, and "g"
// followed by a letter to jump between the main pages.
import { useEffect } from 'react';
import { useNavigate } from 'react-router';
import { useLatest } from '../hooks/useLatest';
import { pageHoldsKeyboard } from '../ui/overlayStack';
import { useWorkspaceLayoutStore } from '../workspace/useWorkspaceLayoutStore';
import { commandMayAct, listCommands, matchesChord, registerCommand, type PaletteCommand } from './commandRegistry';
import { useCommandPaletteStore } from './paletteStore';

export const JUMP_TIMEOUT_MS = 800;

const JUMP_TARGETS: ReadonlyMap<string, string> = new Map([
  ['h', '/app/home'],
  ['m', '/app/monitors'],
  ['n', '/app/notifications'],
]);

export function builtInCommands(go: (path: string) => void): PaletteCommand[] {
  return [
    {
      id: 'palette.toggle',
      labelKey: 'workspace.cmd.palette',
      shortcutLabel: 'Ctrl+K',
      chord: { key: 'k', mod: true },
      // Opens the palette over any layer; its Escape gives the keyboard back to that layer.
      overLayers: true,
      run: () => useCommandPaletteStore.getState().toggle(),
    },
    { id: 'nav.home', labelKey: 'nav.home', shortcutLabel: 'G H', run: () => go('/app/home') },
    { id: 'nav.monitors', labelKey: 'nav.monitors', shortcutLabel: 'G M', run: () => go('/app/monitors') },
    {
      id: 'nav.notifications',
      labelKey: 'nav.notifications',
      shortcutLabel: 'G N',
      run: () => go('/app/notifications'),
    },
    { id: 'nav.me', labelKey: 'nav.profile', run: () => go('/app/me') },
    { id: 'nav.manage', labelKey: 'nav.manage', run: () => go('/app/monitors/manage') },
    {
      id: 'workspace.toggleNav',
      labelKey: 'workspace.collapseNav',
      shortcutLabel: 'Ctrl+B',
      chord: { key: 'b', mod: true },
      run: () => useWorkspaceLayoutStore.getState().toggleNavCollapsed(),
    },
    {
      id: 'workspace.toggleInspector',
      labelKey: 'workspace.toggleInspector',
      shortcutLabel: 'Ctrl+\\',
      chord: { key: '\\', mod: true },
      run: () => useWorkspaceLayoutStore.getState().toggleInspector(),
    },
  ];
}

/** A press meant for a text field (or an input method) is never a shortcut. */
function isTypingPress(event: KeyboardEvent): boolean {
  if (event.isComposing || event.keyCode === 229) return true;
  const target = event.target;
  if (!(target instanceof Element)) return false;
  if (target instanceof HTMLInputElement || target instanceof HTMLTextAreaElement) return true;
  if (target instanceof HTMLSelectElement) return true;
  if (target instanceof HTMLElement && target.isContentEditable) return true;
  const editable = target.closest('[contenteditable]');
  return editable !== null && editable.getAttribute('contenteditable') !== 'false';
}

/**
 * While enabled: registers the built-in commands and runs chords and "g" jumps pressed in the
 * window, as far as the overlay stack lets them act (none but the palette's chord under a layer).
 */
export function useWorkspaceShortcuts(enabled: boolean): void {
  const navigate = useNavigate();
  const navigateRef = useLatest(navigate);

  useEffect(() => {
    if (!enabled) return undefined;
    const go = (path: string) => void navigateRef.current(path);
    const unregister = builtInCommands(go).map((command) => registerCommand(command));

    let jumpTimer: ReturnType<typeof setTimeout> | null = null;
    const cancelJump = () => {
      if (jumpTimer !== null) clearTimeout(jumpTimer);
      jumpTimer = null;
    };

    const onKeyDown = (event: KeyboardEvent) => {
      if (typeof event.key !== 'string' || isTypingPress(event)) return;

      const chordCommand = listCommands().find((command) => matchesChord(event, command));
      if (chordCommand) {
        cancelJump();
        // Under an open layer a chord that acts on the page does nothing, and the key is the layer's.
        if (!commandMayAct(chordCommand, pageHoldsKeyboard())) return;
        event.preventDefault();
        chordCommand.run();
        return;
      }
      // Nor does a jump: it would move the page beneath the layer.
      if (!pageHoldsKeyboard()) {
        cancelJump();
        return;
      }

      const key = event.key.toLowerCase();
      if (jumpTimer !== null) {
        cancelJump();
        const target = JUMP_TARGETS.get(key);
        if (target) {
          event.preventDefault();
          go(target);
        }
        return;
      }

      if (key === 'g' && !event.metaKey && !event.ctrlKey && !event.altKey) {
        jumpTimer = setTimeout(() => {
          jumpTimer = null;
        }, JUMP_TIMEOUT_MS);
      }
    };

    window.addEventListener('keydown', onKeyDown);
    return () => {
      window.removeEventListener('keydown', onKeyDown);
      cancelJump();
      for (const remove of unregister) remove();
    };
  }, [enabled, navigateRef]);
}
