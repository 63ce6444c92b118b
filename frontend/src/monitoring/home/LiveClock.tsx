// The clock beside the home board's heading: the time in the user's zone, ticking every second.
import { useEffect, useState } from 'react';
import { useUserTimeZone } from '../../foundation/session/useUserTimeZone';
import { clockTime } from '../../foundation/time/calendarDay';
import { mergeClassNames } from '../../foundation/ui/mergeClassNames';
import { CLOCK_TICK_MS, zoneOffsetLabel } from './homeRules';

export function LiveClock({ className }: { className?: string }) {
  const zone = useUserTimeZone();
  const [now, setNow] = useState(() => Date.now());

  // A change of zone draws at once from the last tick and restarts the ticking.
  useEffect(() => {
    const timer = setInterval(() => setNow(Date.now()), CLOCK_TICK_MS);
    return () => clearInterval(timer);
  }, [zone]);

  return (
    <div className={mergeClassNames('flex shrink-0 flex-col items-end leading-none', className)} data-testid="live-clock">
      <span className="flex items-center gap-1.5 text-[10px] font-bold tracking-[0.2em] text-vel-danger">
        <span aria-hidden="true" className="relative flex size-2">
          <span className="absolute inline-flex size-full animate-ping rounded-full bg-red-500/60" />
          <span className="relative inline-flex size-2 rounded-full bg-red-600" />
        </span>
        LIVE
      </span>
      <span className="mt-1 font-mono text-lg font-semibold tabular-nums text-vel-text">
        {clockTime(new Date(now).toISOString(), zone)}
        <span className="ml-1 text-xs font-normal text-vel-muted">
          {' UTC'}
          {zoneOffsetLabel(now, zone)}
        </span>
      </span>
    </div>
  );
}
