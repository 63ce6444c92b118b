// The persisted workspace layout record: defaults, bounds and the field-by-field reading of a stored copy.

export interface WorkspaceLayout {
  navCollapsed: boolean;
  listWidth: number;
  inspectorWidth: number;
  inspectorOpen: boolean;
  lastMonitorId: string | null;
  lastNotificationId: string | null;
  restoreOnLaunch: boolean;
}

/** The key in local storage and in the shell's desktop store file. */
export const WORKSPACE_LAYOUT_KEY = 'quorvel.workspace.layout.v2';

export const DEFAULT_WORKSPACE_LAYOUT: Readonly<WorkspaceLayout> = {
  navCollapsed: false,
  listWidth: 320,
  inspectorWidth: 360,
  inspectorOpen: true,
  lastMonitorId: null,
  lastNotificationId: null,
  restoreOnLaunch: true,
};

export const LIST_WIDTH_MIN = 280;
export const LIST_WIDTH_MAX = 520;
export const INSPECTOR_WIDTH_MIN = 280;
export const INSPECTOR_WIDTH_MAX = 480;

function clampWidth(value: number, min: number, max: number, fallback: number): number {
  if (Number.isNaN(value)) return fallback;
  return Math.min(max, Math.max(min, value));
}

export function clampListWidth(px: number): number {
  return clampWidth(px, LIST_WIDTH_MIN, LIST_WIDTH_MAX, DEFAULT_WORKSPACE_LAYOUT.listWidth);
}

export function clampInspectorWidth(px: number): number {
  return clampWidth(px, INSPECTOR_WIDTH_MIN, INSPECTOR_WIDTH_MAX, DEFAULT_WORKSPACE_LAYOUT.inspectorWidth);
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/**
 * A stored copy (local storage or the shell's file) read field by field: anything of the wrong
 * type falls back to its default, widths are clamped, and a value that is not an object is null.
 */
export function readLayoutCopy(stored: unknown): WorkspaceLayout | null {
  if (!isRecord(stored)) return null;
  const width = (value: unknown, clamp: (px: number) => number, fallback: number) =>
    typeof value === 'number' ? clamp(value) : fallback;
  const text = (value: unknown) => (typeof value === 'string' ? value : null);
  return {
    navCollapsed: Boolean(stored.navCollapsed),
    listWidth: width(stored.listWidth, clampListWidth, DEFAULT_WORKSPACE_LAYOUT.listWidth),
    inspectorWidth: width(stored.inspectorWidth, clampInspectorWidth, DEFAULT_WORKSPACE_LAYOUT.inspectorWidth),
    inspectorOpen: stored.inspectorOpen !== false,
    lastMonitorId: text(stored.lastMonitorId),
    lastNotificationId: text(stored.lastNotificationId),
    restoreOnLaunch: stored.restoreOnLaunch !== false,
  };
}

/** The record as written: the seven fields in their order, then the store's `hydrated` flag. */
export function layoutRecord(layout: WorkspaceLayout, hydrated: boolean): WorkspaceLayout & { hydrated: boolean } {
  return {
    navCollapsed: layout.navCollapsed,
    listWidth: layout.listWidth,
    inspectorWidth: layout.inspectorWidth,
    inspectorOpen: layout.inspectorOpen,
    lastMonitorId: layout.lastMonitorId,
    lastNotificationId: layout.lastNotificationId,
    restoreOnLaunch: layout.restoreOnLaunch,
    hydrated,
  };
}

/** The local-storage copy, or the defaults when storage is missing, empty, unreadable or not JSON. */
export function loadLocalLayout(): WorkspaceLayout {
  try {
    const text = window.localStorage.getItem(WORKSPACE_LAYOUT_KEY);
    if (text !== null) return readLayoutCopy(JSON.parse(text)) ?? { ...DEFAULT_WORKSPACE_LAYOUT };
  } catch {
    // No storage, or text that is not JSON: the defaults.
  }
  return { ...DEFAULT_WORKSPACE_LAYOUT };
}

export function saveLocalLayout(record: object): void {
  try {
    window.localStorage.setItem(WORKSPACE_LAYOUT_KEY, JSON.stringify(record));
  } catch {
    // Storage disabled or full: the layout lives on in memory.
  }
}
