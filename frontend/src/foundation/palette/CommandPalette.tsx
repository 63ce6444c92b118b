import { Search } from 'lucide-react';
import { useEffect, useId, useRef, useState, useSyncExternalStore, type KeyboardEvent } from 'react';
import { createPortal } from 'react-dom';
import { useTranslation } from 'react-i18next';
import { mergeClassNames } from '../ui/mergeClassNames';
import { OverlayBackdrop } from '../ui/OverlayBackdrop';
import { OVERLAY_LAYER } from '../ui/overlayLayers';
import { pageHoldsKeyboard, subscribeLayers } from '../ui/overlayStack';
import { useFocusLayer } from '../ui/useFocusLayer';
import { commandMayAct, listCommands, runCommand, subscribeCommands, type PaletteCommand } from './commandRegistry';
import { useCommandPaletteStore } from './paletteStore';

/** Its own chord opens and closes the palette; listing it would only close what is open. */
const HIDDEN_COMMAND_ID = 'palette.toggle';

// Enter or an arrow key that picks an input-method candidate belongs to the input method.
function isComposing(event: KeyboardEvent<HTMLInputElement>): boolean {
  return event.nativeEvent.isComposing || event.keyCode === 229;
}

function visibleCommands(
  commands: readonly PaletteCommand[],
  query: string,
  label: (command: PaletteCommand) => string,
  pageBeneath: boolean,
): PaletteCommand[] {
  const needle = query.trim().toLowerCase();
  return commands.filter(
    (command) =>
      command.id !== HIDDEN_COMMAND_ID &&
      // Over another layer (a reader, a drawer, the client update) the commands that act on the
      // page beneath it are not offered: they would change what that layer stands on.
      commandMayAct(command, pageBeneath) &&
      (needle === '' || label(command).toLowerCase().includes(needle) || command.id.includes(needle)),
  );
}

/** Whether the palette lies right over the page, and its commands reach it; told by the overlay stack. */
const pageBeneathPalette = () => pageHoldsKeyboard('palette');

/** The searchable list of registered commands, drawn over everything while open. */
export function CommandPalette() {
  const { t } = useTranslation();
  const open = useCommandPaletteStore((state) => state.open);
  const query = useCommandPaletteStore((state) => state.query);
  const setQuery = useCommandPaletteStore((state) => state.setQuery);
  const closePalette = useCommandPaletteStore((state) => state.closePalette);
  const commands = useSyncExternalStore(subscribeCommands, listCommands);
  const pageBeneath = useSyncExternalStore(subscribeLayers, pageBeneathPalette);
  const fieldRef = useRef<HTMLInputElement | null>(null);
  const panelRef = useRef<HTMLDivElement | null>(null);
  const listId = useId();

  // The highlight returns to the first row whenever the palette opens, closes or the query changes.
  const resetKey = `${open}\u0000${query}`;
  const [highlight, setHighlight] = useState({ resetKey, index: 0 });
  if (highlight.resetKey !== resetKey) setHighlight({ resetKey, index: 0 });
  const index = highlight.resetKey === resetKey ? highlight.index : 0;
  const moveTo = (next: number) => setHighlight({ resetKey, index: next });

  // The search field takes the focus; Escape closes the palette alone, and the focus goes back
  // to where it was, in the page or in the layer the palette was opened over.
  useFocusLayer(panelRef, open, { onEscape: closePalette, initialFocus: () => fieldRef.current, kind: 'palette' });

  const visible = visibleCommands(commands, query, (command) => t(command.labelKey), pageBeneath);
  const highlighted: PaletteCommand | undefined = visible[index];
  const optionId = (position: number) => `${listId}-${position}`;

  useEffect(() => {
    if (open) document.getElementById(`${listId}-${index}`)?.scrollIntoView?.({ block: 'nearest' });
  }, [open, index, listId]);

  if (!open) return null;

  const run = (command: PaletteCommand) => {
    closePalette();
    runCommand(command.id);
  };

  const onFieldKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (isComposing(event)) return;
    if (event.key === 'ArrowDown') {
      event.preventDefault();
      moveTo(Math.max(0, Math.min(visible.length - 1, index + 1)));
    } else if (event.key === 'ArrowUp') {
      event.preventDefault();
      moveTo(Math.max(0, index - 1));
    } else if (event.key === 'Enter') {
      event.preventDefault();
      if (highlighted) run(highlighted);
    }
  };

  return createPortal(
    <div className={mergeClassNames('fixed inset-0 flex justify-center px-4 pt-[12vh] pb-4', OVERLAY_LAYER.palette)}>
      <OverlayBackdrop label={t('common.close')} onClose={closePalette} className="bg-black/55" />
      <div
        ref={panelRef}
        role="dialog"
        aria-modal="true"
        aria-label={t('workspace.cmd.palette')}
        tabIndex={-1}
        // Never higher than the window, however large its font: the list scrolls below the field.
        className="relative flex h-fit max-h-full outline-none w-full max-w-[32rem] flex-col overflow-hidden rounded-lg border border-vel-border/30 bg-vel-surface shadow-2xl"
      >
        <div className="flex shrink-0 items-center gap-2 border-b border-vel-border/20 px-3 py-2.5">
          <Search aria-hidden="true" size={16} className="shrink-0 text-vel-muted" />
          <input
            ref={fieldRef}
            type="text"
            role="combobox"
            aria-expanded="true"
            aria-controls={listId}
            aria-activedescendant={highlighted ? optionId(index) : undefined}
            aria-autocomplete="list"
            aria-label={t('workspace.cmd.placeholder')}
            placeholder={t('workspace.cmd.placeholder')}
            value={query}
            onChange={(event) => setQuery(event.target.value)}
            onKeyDown={onFieldKeyDown}
            className="min-w-0 flex-1 bg-transparent text-sm text-vel-text outline-none placeholder:text-vel-muted/70"
          />
          <kbd className="hidden rounded border border-vel-border/30 px-1.5 py-0.5 font-mono text-[10px] text-vel-muted sm:inline">
            Esc
          </kbd>
        </div>
        <ul id={listId} role="listbox" aria-label={t('workspace.cmd.palette')} className="max-h-[18rem] min-h-0 overflow-y-auto py-1">
          {visible.length === 0 ? (
            <li role="presentation" className="px-3 py-6 text-center text-sm text-vel-muted">
              {t('workspace.cmd.empty')}
            </li>
          ) : (
            visible.map((command, position) => (
              <li
                key={command.id}
                id={optionId(position)}
                role="option"
                aria-selected={position === index}
                onMouseMove={() => position !== index && moveTo(position)}
                // Keeps the focus in the search field.
                onMouseDown={(event) => event.preventDefault()}
                onClick={() => run(command)}
                className={mergeClassNames(
                  'flex cursor-pointer items-center justify-between gap-3 px-3 py-2 text-sm text-vel-text',
                  position === index && 'bg-vel-accent/12',
                )}
              >
                <span className="min-w-0 truncate">{t(command.labelKey)}</span>
                {command.shortcutLabel && (
                  <span className="shrink-0 font-mono text-[11px] text-vel-muted">{command.shortcutLabel}</span>
                )}
              </li>
            ))
          )}
        </ul>
      </div>
    </div>,
    document.body,
  );
}
