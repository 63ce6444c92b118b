// What a quality report holds and which reports the form accepts.
import { detectLocale } from '../../foundation/i18n/locales';
import { getBrowserTimeZone } from '../../foundation/time/timeZone';

export const FEEDBACK_CATEGORIES = [
  'false_positive',
  'false_negative',
  'intent_mismatch',
  'source_issue',
  'source_request',
  'brief_quality',
  'notification_noise',
  'other',
] as const;

export type FeedbackCategory = (typeof FEEDBACK_CATEGORIES)[number];

/** The dictionary key of each category's pill. */
export const FEEDBACK_CATEGORY_KEYS: Readonly<Record<FeedbackCategory, string>> = {
  false_positive: 'feedback.monitorQuality.category.false_positive',
  false_negative: 'feedback.monitorQuality.category.false_negative',
  intent_mismatch: 'feedback.monitorQuality.category.intent_mismatch',
  source_issue: 'feedback.monitorQuality.category.source_issue',
  source_request: 'feedback.monitorQuality.category.source_request',
  brief_quality: 'feedback.monitorQuality.category.brief_quality',
  notification_noise: 'feedback.monitorQuality.category.notification_noise',
  other: 'feedback.monitorQuality.category.other',
};

export const TEXT_REQUIRED_CATEGORIES: ReadonlySet<FeedbackCategory> = new Set([
  'false_negative',
  'intent_mismatch',
  'source_request',
]);

export const MIN_REQUIRED_TEXT = 10;
export const MAX_FEEDBACK_TEXT = 2000;
const THRESHOLD_HINT_SCORE = 0.45;

export interface FeedbackInit {
  monitorId: string;
  subjectType: 'notification' | 'monitor_overall' | 'feed_item';
  sourceSurface: 'notification_detail' | 'monitor_intel' | 'monitor_overall' | 'monitor_settings' | 'timeline_evidence';
  notificationId?: string;
  alertId?: string;
  feedItemId?: string;
  clusterId?: string;
  relevanceScore?: number;
  recentHours?: number;
  defaultCategory?: FeedbackCategory;
}

export interface MonitorQualityFeedback extends FeedbackInit {
  category: FeedbackCategory;
  body?: string;
  platform: 'web';
  appVersion: 'web';
  locale: string;
  timeZone: string;
}

/** Whether the form refuses this text for this category (lengths in UTF-16 units, after trimming). */
export function feedbackTextTooShort(category: FeedbackCategory, text: string): boolean {
  return TEXT_REQUIRED_CATEGORIES.has(category) && text.trim().length < MIN_REQUIRED_TEXT;
}

/** A false-positive report on an item the gate scored 0.45 or more may be a threshold question. */
export function showsThresholdHint(category: FeedbackCategory, init: FeedbackInit | null | undefined): boolean {
  const score = init?.relevanceScore;
  return category === 'false_positive' && typeof score === 'number' && Number.isFinite(score) && score >= THRESHOLD_HINT_SCORE;
}

/** The report as sent: the caller's fields as given, the choice, and where it was written. */
export function buildMonitorQualityFeedback(
  init: FeedbackInit,
  category: FeedbackCategory,
  text: string,
): MonitorQualityFeedback {
  const body = text.trim();
  return {
    ...init,
    category,
    ...(body ? { body } : {}),
    platform: 'web',
    appVersion: 'web',
    locale: detectLocale(),
    timeZone: getBrowserTimeZone(),
  };
}
