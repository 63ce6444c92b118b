import { useCallback, useEffect, useState } from 'react';

/** How long a send-code button waits after a send, or after the service refused one as too frequent. */
export const RESEND_COOLDOWN_SECONDS = 60;

export interface ResendCooldown {
  /** Whole seconds left. */
  remaining: number;
  canResend: boolean;
  startCooldown(seconds?: number): void;
  resetCooldown(): void;
}

export function useResendCooldown(length: number = RESEND_COOLDOWN_SECONDS): ResendCooldown {
  const [remaining, setRemaining] = useState(0);
  // Bumped by every start, so a restarted countdown waits a whole second before its first step.
  const [run, setRun] = useState(0);
  const running = remaining > 0;

  useEffect(() => {
    if (!running) return undefined;
    const timer = setInterval(() => setRemaining((value) => (value <= 1 ? 0 : value - 1)), 1000);
    return () => clearInterval(timer);
  }, [running, run]);

  const startCooldown = useCallback(
    (seconds?: number) => {
      setRemaining(Math.max(0, Math.floor(seconds ?? length)));
      setRun((value) => value + 1);
    },
    [length],
  );
  const resetCooldown = useCallback(() => setRemaining(0), []);

  return { remaining, canResend: remaining === 0, startCooldown, resetCooldown };
}
