import { useRef, useState } from 'react';
import { useMountedRef } from '../hooks/viewStay';
import { focusedElement, handFocusOn } from '../ui/focusedElement';
import { failureStatus } from './failureText';
import { useResendCooldown } from './useResendCooldown';

export type SendOutcome = ({ ok: true } | { ok: false; failure: unknown }) & {
  /** The cooldown started: the send button waits it out disabled, so it cannot hold the keyboard. */
  cooling: boolean;
  /** Where the keyboard was when the send started: the send button, for a press. */
  origin: Element | null;
};

export interface CodeSender {
  sending: boolean;
  /** A code went out since the last reset. */
  sent: boolean;
  /** Whole seconds before another send. */
  cooldown: number;
  /**
   * Asks the service for a code; the failure comes back for the screen to show. Null when the
   * sender was reset while the request was out, or the screen was left: that answer belongs to a
   * form no longer shown.
   */
  send(email: string): Promise<SendOutcome | null>;
  /** Forgets the sent code and ends the cooldown; a send still out is then left unanswered. */
  reset(): void;
}

/**
 * The send-code step of the sign-in screens: the cooldown starts after a send, and after the
 * service refused one as too frequent (429).
 */
export function useCodeSender(request: (email: string) => Promise<void>): CodeSender {
  const cooldown = useResendCooldown();
  const [sending, setSending] = useState(false);
  const [sent, setSent] = useState(false);
  const round = useRef(0);
  const shown = useMountedRef();

  async function send(email: string): Promise<SendOutcome | null> {
    const mine = round.current;
    const origin = focusedElement();
    const current = () => round.current === mine && shown.current;
    setSending(true);
    try {
      await request(email);
      if (!current()) return null;
      setSent(true);
      cooldown.startCooldown();
      return { ok: true, cooling: true, origin };
    } catch (failure) {
      if (!current()) return null;
      const cooling = failureStatus(failure) === 429;
      if (cooling) cooldown.startCooldown();
      return { ok: false, failure, cooling, origin };
    } finally {
      setSending(false);
    }
  }

  function reset() {
    round.current += 1;
    setSent(false);
    cooldown.resetCooldown();
  }

  return { sending, sent, cooldown: cooldown.remaining, send, reset };
}

/**
 * After a send the keyboard stays on the send button, which is only marked busy while the send
 * runs; once the button waits out its cooldown it goes on to `next` (the code field, where the
 * user carries on), unless it went elsewhere meanwhile.
 */
export function focusAfterSend(outcome: SendOutcome, next: HTMLElement | null): void {
  if (outcome.cooling) handFocusOn(outcome.origin, next);
}
