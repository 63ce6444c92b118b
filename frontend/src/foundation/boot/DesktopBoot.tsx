import { useEffect } from 'react';
import { desktopBridge, isDesktopShell } from '../desktop/desktopBridge';
import { runDesktopAuthRestore } from '../session/loadDesktopAuthRestore';
import { useSessionStore } from '../session/useSessionStore';
import { startRealtimeRuntime } from './realtimeRuntime';

/**
 * The shell's start-up steps, one after the other: the launch-at-login default, the session
 * restored from the shell's file, then the realtime runtime when a session exists. Steps left
 * when the component unmounts are skipped; a failure ends the sequence quietly. Renders nothing.
 */
export function DesktopBoot() {
  useEffect(() => {
    if (!isDesktopShell()) return undefined;
    let mounted = true;
    const boot = async () => {
      await desktopBridge.ensureDesktopAutostartDefault();
      if (!mounted) return;
      await runDesktopAuthRestore();
      if (!mounted) return;
      if (!useSessionStore.getState().token) return;
      await startRealtimeRuntime();
    };
    boot().catch(() => {
      // The page carries on with what it has: the local session, launch at login unchanged.
    });
    return () => {
      mounted = false;
    };
  }, []);
  return null;
}
