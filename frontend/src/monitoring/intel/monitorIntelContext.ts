// What the intelligence layout hands to its tabs.
import { createContext, useContext } from 'react';
import type { Monitor } from '../api/monitorRecords';
import type { DecisionFilter } from './intelRules';

export interface DecisionFilterBar {
  value: DecisionFilter;
  onChange: (value: DecisionFilter) => void;
}

export interface MonitorIntelContextValue {
  id: string;
  monitor: Monitor | null;
  /** The monitor's load failed (its message shows above the panel). */
  loadFailed?: boolean;
  intelligenceReady: boolean;
  viewerTz: string;
  recentHours: string;
  setDecisionFilterBar: (bar: DecisionFilterBar | null) => void;
}

export const MonitorIntelContext = createContext<MonitorIntelContextValue | null>(null);

export function useMonitorIntel(): MonitorIntelContextValue {
  const value = useContext(MonitorIntelContext);
  if (!value) throw new Error('useMonitorIntel must be used within MonitorIntelLayout');
  return value;
}

/** True once the monitor is loaded and has finished (and not failed) creating. */
export function isIntelligenceReady(monitor: Monitor | null): boolean {
  return monitor !== null && monitor.createStatus !== 'processing' && monitor.createStatus !== 'failed';
}

/**
 * What a tab shows in place of its list while the monitor is not ready. After a failed load it
 * says so rather than loading for ever.
 */
export function intelNotReadyKey(monitor: Monitor | null, loadFailed = false): string {
  if (monitor?.createStatus === 'failed') return 'monitors.createFailed';
  if (!monitor) return loadFailed ? 'common.loadFailed' : 'common.loading';
  return 'monitors.baseline.pending';
}
