import { useEffect, useRef } from 'react';
import { useInitConfigStore } from '../foundation/serviceConfig/initConfig';
import { useSessionStore } from '../foundation/session/useSessionStore';

/** Reads the stored session and loads the service's initial configuration, once. Renders nothing. */
export function SessionBoot() {
  const started = useRef(false);
  useEffect(() => {
    if (started.current) return;
    started.current = true;
    useSessionStore.getState().hydrate();
    void useInitConfigStore.getState().load();
  }, []);
  return null;
}
