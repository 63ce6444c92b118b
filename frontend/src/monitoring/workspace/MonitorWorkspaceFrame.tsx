import type { ReactNode } from 'react';
import { useLayoutMode } from '../../foundation/frame/useLayoutMode';
import { useScrollMemory } from '../../foundation/frame/useScrollMemory';
import type { Monitor } from '../api/monitorRecords';
import { MonitorListPane } from './MonitorListPane';
import { MonitorSwitcher } from './MonitorSwitcher';

export interface MonitorWorkspaceFrameProps {
  monitors: readonly Monitor[];
  currentId: string | null;
  onSelect: (id: string) => void;
  listLoading: boolean;
  children?: ReactNode;
}

/** The list pane beside the page on the desktop layout; the page under a switcher on the mobile one. */
export function MonitorWorkspaceFrame({ monitors, currentId, onSelect, listLoading, children }: MonitorWorkspaceFrameProps) {
  // The overview and a monitor's tabs share this pane: each page starts at its top, Back returns.
  // It is a size container: beside the rail and the list it can be narrower than a phone's screen,
  // and the pages in it choose their narrow forms by its width rather than the window's.
  const page = useScrollMemory<HTMLDivElement>('monitor-page');
  if (useLayoutMode() === 'mobile') {
    return (
      <div className="flex min-h-full flex-col">
        {monitors.length > 0 && <MonitorSwitcher monitors={monitors} currentId={currentId} onSelect={onSelect} />}
        <div className="min-w-0 flex-1">{children}</div>
      </div>
    );
  }
  return (
    <div className="flex h-full min-h-0">
      <MonitorListPane monitors={monitors} currentId={currentId} onSelect={onSelect} loading={listLoading} />
      <div ref={page} className="@container min-w-0 flex-1 overflow-y-auto">
        {children}
      </div>
    </div>
  );
}
