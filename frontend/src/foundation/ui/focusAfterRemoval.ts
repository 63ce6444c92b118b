// Where the keyboard goes when a row it acted on leaves its list: the row itself while it stays
// (a thread that keeps other notifications), else the row that followed it, else the one before,
// else the list. Never the page body.
import { focusable } from 'tabbable';

export interface ListSpot {
  /**
   * Moves the focus to the spot; call it once the list shows the removal. Answers the row that
   * took the focus, or null when the list itself did.
   */
  restore(): HTMLElement | null;
}

function firstControl(row: HTMLElement): HTMLElement | null {
  if (!row.isConnected) return null;
  if (row.matches('a[href], button:not(:disabled), [tabindex]')) return row;
  const inside = focusable(row, { displayCheck: 'none' }).find((node) => node instanceof HTMLElement && !node.matches(':disabled'));
  return inside instanceof HTMLElement ? inside : null;
}

/**
 * Notes the place of `row` among the elements of `list` that match `rowSelector`, before it is
 * removed. Rows are compared as elements; nothing is built from service text.
 */
export function rememberListSpot(list: HTMLElement | null, rowSelector: string, row: HTMLElement | null): ListSpot {
  const rows = list ? Array.from(list.querySelectorAll<HTMLElement>(rowSelector)) : [];
  const index = row ? rows.indexOf(row) : -1;
  const candidates = index < 0 ? [] : [rows[index], ...rows.slice(index + 1), ...rows.slice(0, index).reverse()];
  return {
    restore() {
      for (const candidate of candidates) {
        const control = firstControl(candidate);
        if (control) {
          control.focus();
          return candidate;
        }
      }
      list?.focus();
      return null;
    },
  };
}
