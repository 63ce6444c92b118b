// Where the keyboard goes when an alert holding it goes (dismissed, or its time run out): to the
// same control of the next alert, else of the one before, else back to where the keyboard was
// before it came to the alerts, else the page's main region. Never the page body.
import { useCallback, useLayoutEffect, useRef, type FocusEvent, type RefObject } from 'react';
import { focusedElement, handFocusOn } from '../../foundation/ui/focusedElement';

/** An alert's card, which names its alert in `data-alert-id`. */
const CARD = '[data-alert-id]';

interface Leaving {
  /** The control of the gone alert that held the keyboard. */
  control: HTMLElement;
  /** Its place among its card's buttons, and the card's among the cards. */
  controlIndex: number;
  cardIndex: number;
}

export interface AlertKeyboard {
  region: RefObject<HTMLElement | null>;
  /** The region's focus handler: notes where the keyboard came from. */
  onFocus: (event: FocusEvent<HTMLElement>) => void;
  /** Dismisses an alert; the keyboard it held moves on once it has gone. */
  dismissHandingOn: (id: string) => void;
}

const cardsIn = (region: HTMLElement | null) => (region ? Array.from(region.querySelectorAll<HTMLElement>(CARD)) : []);
const buttonsIn = (card: HTMLElement) => Array.from(card.querySelectorAll<HTMLElement>('button'));

export function useAlertKeyboard(alerts: readonly unknown[], dismissAlert: (id: string) => void): AlertKeyboard {
  const region = useRef<HTMLElement>(null);
  const cameFrom = useRef<HTMLElement | null>(null);
  const pending = useRef<Leaving | null>(null);

  useLayoutEffect(() => {
    const last = pending.current;
    if (!last || last.control.isConnected) return;
    pending.current = null;
    const cards = cardsIn(region.current);
    const card = cards[last.cardIndex] ?? cards[last.cardIndex - 1];
    if (card) {
      const buttons = buttonsIn(card);
      handFocusOn(last.control, buttons[last.controlIndex] ?? buttons[0]);
      return;
    }
    if (!handFocusOn(last.control, cameFrom.current)) handFocusOn(last.control, document.querySelector<HTMLElement>('main[tabindex]'));
  }, [alerts]);

  const onFocus = (event: FocusEvent<HTMLElement>) => {
    const from = event.relatedTarget;
    if (region.current?.contains(from as Node | null)) return;
    cameFrom.current = from instanceof HTMLElement ? from : null;
  };

  const dismissHandingOn = useCallback(
    (id: string) => {
      const active = focusedElement();
      const card = active?.closest<HTMLElement>(CARD);
      if (active && card?.dataset.alertId === id) {
        pending.current = { control: active, controlIndex: buttonsIn(card).indexOf(active), cardIndex: cardsIn(region.current).indexOf(card) };
      }
      dismissAlert(id);
    },
    [dismissAlert],
  );

  return { region, onFocus, dismissHandingOn };
}
