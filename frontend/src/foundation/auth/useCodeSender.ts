import { useRef, useState } from 'react';
import { failureStatus } from './failureText';
import { useResendCooldown } from './useResendCooldown';

export type SendOutcome = { ok: true } | { ok: false; failure: unknown };

export interface CodeSender {
  sending: boolean;
  /** A code went out since the last reset. */
  sent: boolean;
  /** Whole seconds before another send. */
  cooldown: number;
  /**
   * Asks the service for a code; the failure comes back for the screen to show. Null when the
   * sender was reset while the request was out: that answer belongs to a form no longer shown.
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

  async function send(email: string): Promise<SendOutcome | null> {
    const mine = round.current;
    setSending(true);
    try {
      await request(email);
      if (round.current !== mine) return null;
      setSent(true);
      cooldown.startCooldown();
      return { ok: true };
    } catch (failure) {
      if (round.current !== mine) return null;
      if (failureStatus(failure) === 429) cooldown.startCooldown();
      return { ok: false, failure };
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
