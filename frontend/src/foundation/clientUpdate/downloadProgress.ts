// The download's progress as the shell's updater reports it.
import type { DesktopUpdateDownloadEvent } from '../desktop/desktopTypes';

export interface DownloadProgress {
  /** The package length from "Started"; 0 when the server gave none. */
  total: number;
  received: number;
  /** 0..100, or null while the length is unknown. */
  percent: number | null;
}

export const DOWNLOAD_NOT_STARTED: DownloadProgress = { total: 0, received: 0, percent: null };

/**
 * `received` of `total` bytes as a whole percent, halves rounded up, at most 100. Counted in whole
 * numbers: in floating point 29 of 200 is 14.499… and would round down.
 */
export function wholePercent(received: number, total: number): number {
  return Math.min(100, Math.floor((200 * received + total) / (2 * total)));
}

export function nextDownloadProgress(progress: DownloadProgress, event: DesktopUpdateDownloadEvent): DownloadProgress {
  switch (event.event) {
    case 'Started': {
      const length = event.data?.contentLength;
      return { ...progress, total: typeof length === 'number' && length > 0 ? length : 0 };
    }
    case 'Progress': {
      const received = progress.received + (event.data?.chunkLength ?? 0);
      if (progress.total <= 0) return { ...progress, received };
      return { ...progress, received, percent: wholePercent(received, progress.total) };
    }
    case 'Finished':
      return { ...progress, percent: 100 };
    default:
      return progress;
  }
}
