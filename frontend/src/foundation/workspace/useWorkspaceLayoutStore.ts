// The workspace layout: rail, pane widths, last opened monitor and notification. Kept in local
// storage and, where the platform offers it, in the shell's desktop store file.
import { create } from 'zustand';
import { readLayoutFile, requestLayoutFileWrite } from './layoutFile';
import { hasCapability } from './platform';
import {
  clampInspectorWidth,
  clampListWidth,
  layoutRecord,
  loadLocalLayout,
  readLayoutCopy,
  saveLocalLayout,
  type WorkspaceLayout,
} from './workspaceLayout';

export interface WorkspaceLayoutState extends WorkspaceLayout {
  hydrated: boolean;
  setNavCollapsed: (collapsed: boolean) => void;
  toggleNavCollapsed: () => void;
  setListWidth: (px: number) => void;
  setInspectorWidth: (px: number) => void;
  setInspectorOpen: (open: boolean) => void;
  toggleInspector: () => void;
  rememberMonitorId: (id: string | null) => void;
  rememberNotificationId: (id: string | null) => void;
  setRestoreOnLaunch: (restore: boolean) => void;
  /** Brings in the shell's file copy, which wins over the local one when it exists. */
  hydrate: () => Promise<void>;
}

type LayoutField = keyof WorkspaceLayout;

// Fields changed while a hydration is reading the file, one set per running hydration: the file
// copy must not overwrite a change the user made after the read began.
const changedDuringHydration = new Set<Set<LayoutField>>();

export const useWorkspaceLayoutStore = create<WorkspaceLayoutState>()((set, get) => {
  const currentRecord = () => layoutRecord(get(), get().hydrated);

  const persist = () => {
    saveLocalLayout(currentRecord());
    if (hasCapability('workspacePersistence')) requestLayoutFileWrite(currentRecord);
  };

  const change = <F extends LayoutField>(field: F, value: WorkspaceLayout[F]) => {
    set({ [field]: value } as Pick<WorkspaceLayout, F>);
    for (const changed of changedDuringHydration) changed.add(field);
    persist();
  };

  return {
    ...loadLocalLayout(),
    hydrated: false,
    setNavCollapsed: (collapsed) => change('navCollapsed', collapsed),
    toggleNavCollapsed: () => change('navCollapsed', !get().navCollapsed),
    setListWidth: (px) => change('listWidth', clampListWidth(px)),
    setInspectorWidth: (px) => change('inspectorWidth', clampInspectorWidth(px)),
    setInspectorOpen: (open) => change('inspectorOpen', open),
    toggleInspector: () => change('inspectorOpen', !get().inspectorOpen),
    rememberMonitorId: (id) => change('lastMonitorId', id),
    rememberNotificationId: (id) => change('lastNotificationId', id),
    setRestoreOnLaunch: (restore) => change('restoreOnLaunch', restore),
    hydrate: async () => {
      if (!hasCapability('workspacePersistence')) {
        set({ hydrated: true });
        return;
      }
      const changed = new Set<LayoutField>();
      changedDuringHydration.add(changed);
      const fileCopy = readLayoutCopy(await readLayoutFile());
      changedDuringHydration.delete(changed);
      if (!fileCopy) {
        set({ hydrated: true });
        return;
      }
      const state = get();
      const merged: WorkspaceLayout = { ...fileCopy };
      for (const field of changed) Object.assign(merged, { [field]: state[field] });
      set({ ...merged, hydrated: true });
      saveLocalLayout(currentRecord());
      // A write asked for during the read may already have run with the record from before the
      // merge; one more leaves the file holding the merged layout.
      if (changed.size > 0) requestLayoutFileWrite(currentRecord);
    },
  };
});
