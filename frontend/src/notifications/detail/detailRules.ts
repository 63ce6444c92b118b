// What the notification detail card derives from one notification: the urgency bar, the reason
// line, the byline, the links and the start of a quality report.
import type { ComponentProps } from 'react';
import { developmentsPath } from '../../foundation/frame/monitorPaths';
import { bandStyles, clampScore, formatScorePercent, relevanceBand } from '../../foundation/ui/relevance';
import type { MonitorQualityFeedbackDialog } from '../../monitoring/feedback/MonitorQualityFeedbackDialog';
import type { NotificationItem } from '../api/notificationTypes';
import { textOf } from '../utils/text';

type Translate = (key: string) => string;

export type NotificationFeedbackStart = NonNullable<ComponentProps<typeof MonitorQualityFeedbackDialog>['init']>;

export const ALERT_REASON_CODES = [
  'primary_authored',
  'event_signal',
  'keyword_hit',
  'company_primary',
  'bootstrap_backfill',
  'llm_wake',
] as const;

const ALERT_REASON_PREFIX = 'monitors.alerts.reason.';

/** Reason codes are service text: only these own keys reach the dictionary. */
export const ALERT_REASON_KEYS: Readonly<Record<string, string>> = Object.freeze(
  Object.assign(
    Object.create(null) as Record<string, string>,
    Object.fromEntries(ALERT_REASON_CODES.map((code) => [code, `${ALERT_REASON_PREFIX}${code}`])),
  ),
);

const trimmed = (value: unknown) => textOf(value).trim();

/** The reason's text; a code without one shows its key as written, never looked up. Null without a code. */
export function alertReasonText(code: unknown, t: Translate): string | null {
  const c = trimmed(code);
  if (!c) return null;
  const key = Object.prototype.hasOwnProperty.call(ALERT_REASON_KEYS, c) ? ALERT_REASON_KEYS[c] : null;
  return key ? t(key) : `${ALERT_REASON_PREFIX}${c}`;
}

/** The trimmed link when it is a web address (any letter case), else null. */
export function externalSourceLink(link: unknown): string | null {
  const url = trimmed(link);
  return /^https?:\/\//i.test(url) ? url : null;
}

export interface UrgencyView {
  /** 0..100, rounded. */
  percent: number;
  text: string;
  track: string;
  fill: string;
}

export function urgencyOf(score: unknown): UrgencyView | null {
  const clamped = clampScore(score);
  const text = formatScorePercent(score);
  if (clamped === null || text === null) return null;
  const style = bandStyles(relevanceBand(clamped));
  return { percent: Math.round(clamped * 100), text, track: style.bg, fill: style.bar };
}

export interface BylineView {
  name: string;
  handle: string | null;
}

/** Who the source is: its name with the handle under it, the handle alone as "@handle", or none. */
export function bylineOf(item: NotificationItem): BylineView | null {
  const source = trimmed(item.sourceDisplayName);
  const handle = trimmed(item.authorScreenName);
  if (source) return { name: source, handle: handle || null };
  if (handle) return { name: `@${handle}`, handle: null };
  return null;
}

export function notificationDevelopmentsLink(item: NotificationItem): string {
  return developmentsPath(textOf(item.monitorId), { alertId: trimmed(item.alertId) });
}

export function notificationFeedbackStart(item: NotificationItem): NotificationFeedbackStart {
  const alertId = trimmed(item.alertId);
  return {
    monitorId: textOf(item.monitorId),
    subjectType: 'notification',
    sourceSurface: 'notification_detail',
    notificationId: item.id,
    ...(alertId ? { alertId } : {}),
  };
}
