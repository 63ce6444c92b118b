import { useEffect } from 'react';
import { ImpersonationBanner } from './ImpersonationBanner';
import { CommandPalette } from '../palette/CommandPalette';
import { useWorkspaceShortcuts } from '../palette/useWorkspaceShortcuts';
import { useWorkspaceLayoutStore } from '../workspace/useWorkspaceLayoutStore';
import { DesktopShell } from './DesktopShell';
import { OverlayErrorBoundary } from './RouteErrorBoundary';
import { MobileShell } from './MobileShell';
import { useLayoutMode } from './useLayoutMode';

/** The element of "/app": the desktop or the mobile frame around the signed-in pages. */
export function AppLayout() {
  const mode = useLayoutMode();
  const desktop = mode === 'desktop';

  useEffect(() => {
    void useWorkspaceLayoutStore.getState().hydrate();
  }, []);

  // The keyboard shortcuts and built-in palette commands belong to the desktop layout only.
  useWorkspaceShortcuts(desktop);

  return (
    <div className="flex h-full min-h-0 flex-col">
      <ImpersonationBanner />
      <div className="min-h-0 flex-1">{desktop ? <DesktopShell /> : <MobileShell />}</div>
      {desktop && (
        <OverlayErrorBoundary label="command palette">
          <CommandPalette />
        </OverlayErrorBoundary>
      )}
    </div>
  );
}
