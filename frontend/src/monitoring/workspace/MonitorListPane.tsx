import { useCallback, useMemo, useRef, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { useSessionStore } from '../../foundation/session/useSessionStore';
import { useWorkspaceLayoutStore } from '../../foundation/workspace/useWorkspaceLayoutStore';
import { LIST_WIDTH_MAX, LIST_WIDTH_MIN } from '../../foundation/workspace/workspaceLayout';
import type { Monitor } from '../api/monitorRecords';
import { MonitorListRow, type MonitorListRowTexts } from './MonitorListRow';
import { ResizeHandle } from './ResizeHandle';
import { ScrollPanel } from './ScrollPanel';
import { useMarkedSelection } from './useMarkedSelection';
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

/** Brings a monitor's row into the list's view by the nearest edge, if it is out of view. */
function revealRow(list: HTMLElement | null, id: string) {
  const row = Array.from(list?.children ?? []).find((element) => (element as HTMLElement).dataset.monitorId === id);
  row?.scrollIntoView?.({ block: 'nearest' });
}

export function MonitorListPane({ monitors, currentId, onSelect, loading, enableKeyboard = true }: MonitorListPaneProps) {
  const { t } = useTranslation();
  const width = useWorkspaceLayoutStore((state) => state.listWidth);
  const zone = useSessionStore((state) => state.user?.timeZone);
  // Read once for every row, so a row draws without hooks of its own.
  const texts = useMemo<MonitorListRowTexts>(
    () => ({ official: t('monitors.official.badge'), pending: t('monitors.baseline.pending') }),
    [t],
  );
  const list = useRef<HTMLDivElement>(null);
  const { shownId, choose } = useMarkedSelection(currentId, onSelect);
  const select = useCallback(
    (id: string) => {
      choose(id);
      revealRow(list.current, id);
    },
    [choose],
  );
  useMonitorStepping(monitors, shownId, select, enableKeyboard);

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
      <div ref={list} role="listbox" aria-label={t('monitors.topicList')} className="py-1">
        {monitors.map((monitor) => (
          <MonitorListRow
            key={monitor.id}
            monitor={monitor}
            active={monitor.id === shownId}
            onSelect={select}
            texts={texts}
            zone={zone}
          />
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
