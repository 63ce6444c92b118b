import type { Dispatch, SetStateAction } from 'react';
import { useOutletContext } from 'react-router';
import type { Monitor } from '../api/monitorRecords';

/** What the workspace layout hands to its pages. */
export interface WorkspaceOutletContext {
  /** Every monitor of the last answer, failed creations included; null before the first answer. */
  rows: Monitor[] | null;
  setRows: Dispatch<SetStateAction<Monitor[] | null>>;
  listLoading: boolean;
  listError: string | null;
}

export function useWorkspaceOutlet(): WorkspaceOutletContext {
  return useOutletContext<WorkspaceOutletContext>();
}

/** The monitors that the list, the switcher and stepping show: all but failed creations. */
export function visibleMonitors(rows: readonly Monitor[] | null): Monitor[] {
  return (rows ?? []).filter((monitor) => monitor.createStatus !== 'failed');
}
