import { useState } from 'react';
import { failureStatus } from './failureText';
import { useResendCooldown } from './useResendCooldown';

export type SendOutcome = { ok: true } | { ok: false; failure: unknown };

export interface CodeSender {
  sending: boolean;
  /** A code went out since the last reset. */
  sent: boolean;
  /** Whole seconds before another send. */
  cooldown: number;
  /** Asks the service for a code; the failure comes back for the screen to show. */
  send(email: string): Promise<SendOutcome>;
  /** Forgets the sent code and ends the cooldown. */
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

  async function send(email: string): Promise<SendOutcome> {
    setSending(true);
    try {
      await request(email);
      setSent(true);
      cooldown.startCooldown();
      return { ok: true };
    } catch (failure) {
      if (failureStatus(failure) === 429) cooldown.startCooldown();
      return { ok: false, failure };
    } finally {
      setSending(false);
    }
  }

  function reset() {
    setSent(false);
    cooldown.resetCooldown();
  }

  return { sending, sent, cooldown: cooldown.remaining, send, reset };
}
