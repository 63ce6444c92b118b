// What a share card carries: one notification or development, the last few developments of a
// monitor, or its weekly brief, always with the brand line at the foot.

export type ShareCardKind = 'notification' | 'developments' | 'brief';

export interface ShareSource {
  /** May be empty: the avatar then shows "?". */
  displayName: string;
  avatarUrl?: string;
}

/** The latest material update of a development. */
export interface ShareBeat {
  time: string;
  title: string;
}

export interface ShareRow {
  /** "YYYY/MM/DD HH:mm" in the user's zone, or "—". */
  time: string;
  headline: string;
  sourceName: string;
  sources: ShareSource[];
}

export interface ShareCardModel {
  kind: ShareCardKind;
  brand: string;
  footerTagline: string;
  site: string;
  kindLine: string;
  title: string;
  summary?: string;
  topic?: string;
  time?: string;
  sources?: ShareSource[];
  sourceTotal?: number;
  triggerExcerpt?: string;
  evidenceCount?: number;
  beat?: ShareBeat;
  rows?: ShareRow[];
  paragraphs?: string[];
}

export const SHARE_FILE_NAME = 'quorvel-share.png';
export const SHARE_PIXEL_RATIO = 2;
/** The card's paper, also the capture's background. */
export const SHARE_PAPER = '#f3ead8';
export const SHARE_CAPTURE_TIMEOUT_MS = 8000;
/** From this viewport width the preview shows the wide card. */
export const SHARE_PREVIEW_WIDE_MIN_WIDTH = 720;
/** The last-developments card: this many developments from this many hours back. */
export const SHARE_DEVELOPMENTS_COUNT = 5;
export const SHARE_DEVELOPMENTS_HOURS = 2160;
