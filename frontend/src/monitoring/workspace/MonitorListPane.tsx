import type { ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { useWorkspaceLayoutStore } from '../../foundation/workspace/useWorkspaceLayoutStore';
import { LIST_WIDTH_MAX, LIST_WIDTH_MIN } from '../../foundation/workspace/workspaceLayout';
import type { Monitor } from '../api/monitorRecords';
import { MonitorListRow } from './MonitorListRow';
import { ResizeHandle } from './ResizeHandle';
import { ScrollPanel } from './ScrollPanel';
import { useMonitorStepping } from './useMonitorStepping';

export interface MonitorListPaneProps {
  monitors: readonly Monitor[];
  currentId: string | null;
  onSelect: (id: string) => void;
  loading: boolean;
  enableKeyboard?: boolean;
}

const widenList = (dx: number) => {
  const layout = useWorkspaceLayoutStore.getState();
  layout.setListWidth(layout.listWidth + dx);
};

export function MonitorListPane({ monitors, currentId, onSelect, loading, enableKeyboard = true }: MonitorListPaneProps) {
  const { t } = useTranslation();
  const width = useWorkspaceLayoutStore((state) => state.listWidth);
  useMonitorStepping(monitors, currentId, onSelect, enableKeyboard);

  const header = (
    <div className="flex items-baseline justify-between px-4 py-3">
      <h2 className="font-serif text-sm font-semibold tracking-[0.04em] text-vel-text">{t('monitors.topicList')}</h2>
      <span className="font-mono text-xs text-vel-muted/60">{monitors.length}</span>
    </div>
  );

  let body: ReactNode;
  if (monitors.length === 0) {
    body = <p className="px-4 py-6 text-xs text-vel-muted/70">{t(loading ? 'common.loading' : 'home.noMonitors')}</p>;
  } else {
    body = (
      <div role="listbox" aria-label={t('monitors.topicList')} className="py-1">
        {monitors.map((monitor) => (
          <MonitorListRow key={monitor.id} monitor={monitor} active={monitor.id === currentId} onSelect={onSelect} />
        ))}
      </div>
    );
  }

  return (
    <aside aria-label={t('monitors.listTitle')} style={{ width }} className="flex h-full shrink-0 border-r border-vel-border/15 bg-vel-surface/40">
      <ScrollPanel header={header} className="min-w-0 flex-1">
        {body}
      </ScrollPanel>
      <ResizeHandle label={t('workspace.monitorList')} value={width} min={LIST_WIDTH_MIN} max={LIST_WIDTH_MAX} onResize={widenList} />
    </aside>
  );
}
