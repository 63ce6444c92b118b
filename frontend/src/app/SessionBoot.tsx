import { useEffect, useRef } from 'react';
import { afterNextPaint } from '../foundation/boot/afterNextPaint';
import { useInitConfigStore } from '../foundation/serviceConfig/initConfig';
import { useSessionStore } from '../foundation/session/useSessionStore';

/** Reads the stored session and loads the service's initial configuration, once. Renders nothing. */
export function SessionBoot() {
  const started = useRef(false);
  useEffect(() => {
    if (started.current) return;
    started.current = true;
    useSessionStore.getState().hydrate();
    // Asked once the first frame is drawn: preparing the first request reads the device's time
    // zone, which costs the first paint tens of milliseconds on a slow machine.
    afterNextPaint(() => void useInitConfigStore.getState().load());
  }, []);
  return null;
}
