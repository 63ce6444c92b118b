// Share card models from the service's records. Pure: texts come from the dictionary of the
// current language, times are shown in the given zone.
import { translate } from '../../foundation/i18n/i18n';
import { formatDateTime } from '../../foundation/time/formatTime';
import { normalizeTimeZone } from '../../foundation/time/timeZone';
import { notificationHeadline, notificationSecondaryText } from '../../notifications/threads/notificationThreads';
import type { NotificationItem } from '../../notifications/api/notificationTypes';
import type { Development, MonitorIntelligence } from '../api/monitorRecords';
import { cleanBriefText } from '../utils/briefCleaning';
import { orderedUpdates } from '../utils/developmentUpdates';
import type { ShareBeat, ShareCardModel, ShareSource } from './shareModel';

const DASH = '—';
const RANGE_JOIN = ' – ';

const trimmed = (value: unknown) => (typeof value === 'string' ? value.trim() : '');

/** The formatted time, or nothing when the instant is missing or does not parse. */
function shownTime(iso: string | undefined, zone: string): string | undefined {
  const text = formatDateTime(iso, zone);
  return text === DASH ? undefined : text;
}

export function shareBrandParts(): Pick<ShareCardModel, 'brand' | 'footerTagline' | 'site'> {
  return {
    brand: `${translate('brand.nameLeading')}${translate('brand.nameAccent')}`,
    footerTagline: translate('share.footerTagline'),
    site: translate('share.site'),
  };
}

export function shareTopicLine(monitorTitle: unknown): string | undefined {
  const title = trimmed(monitorTitle);
  return title ? `${translate('share.metaTopic')} · ${title}` : undefined;
}

export function shareSourcesOf(development: Development): ShareSource[] {
  const previews = Array.isArray(development.sourcePreviews) ? development.sourcePreviews : [];
  if (previews.length > 0) {
    return previews.map((preview) => withAvatar(trimmed(preview?.displayName), preview?.avatarUrl));
  }
  const name = trimmed(development.primarySourceDisplayName);
  const avatar = trimmed(development.primarySourceAvatarUrl);
  return name || avatar ? [withAvatar(name, development.primarySourceAvatarUrl)] : [];
}

function withAvatar(displayName: string, avatarUrl: string | null | undefined): ShareSource {
  return avatarUrl ? { displayName, avatarUrl } : { displayName };
}

export function latestBeat(development: Development, zone: string): ShareBeat | undefined {
  const last = orderedUpdates(development.updates).at(-1);
  const title = trimmed(last?.title);
  return last && title ? { time: formatDateTime(last.at, zone), title } : undefined;
}

/** Month and day in the zone, in the given locale (the platform's own by default). */
export function shortShareDate(iso: string, zone: string, locale?: string): string {
  try {
    return new Intl.DateTimeFormat(locale, { month: 'numeric', day: 'numeric', timeZone: normalizeTimeZone(zone) }).format(
      new Date(iso),
    );
  } catch {
    return formatDateTime(iso, zone);
  }
}

export function shareDateRange(times: readonly (string | null | undefined)[], zone: string, locale?: string): string {
  const instants = times
    .filter((time): time is string => typeof time === 'string' && time.trim() !== '' && !Number.isNaN(Date.parse(time)))
    .sort((a, b) => Date.parse(a) - Date.parse(b));
  if (instants.length === 0) return '';
  const first = shortShareDate(instants[0], zone, locale);
  const latest = shortShareDate(instants[instants.length - 1], zone, locale);
  if (first === latest || !latest) return first;
  if (!first) return latest;
  return `${first}${RANGE_JOIN}${latest}`;
}

export function cleanBriefParagraph(paragraph: string): string {
  return cleanBriefText(paragraph.replace(/\*\*([^*]+)\*\*/g, '$1'));
}

function developmentTime(development: Development): string | undefined {
  for (const time of [development.timelineAt, development.occurredAt, development.lastMeaningfulAt, development.createdAt]) {
    if (trimmed(time)) return time;
  }
  return undefined;
}

function monitorTitleOrUnnamed(monitorTitle: unknown): string {
  return trimmed(monitorTitle) || translate('notifications.unnamedMonitor');
}

export function buildNotificationShareModel(item: NotificationItem, zone: string): ShareCardModel {
  const title = notificationHeadline(item);
  const second = notificationSecondaryText(item);
  const body = trimmed(item.body);
  const triggerExcerpt = body && body !== title ? body : undefined;
  const summary = second && second !== triggerExcerpt ? second : undefined;
  const screenName = trimmed(item.authorScreenName);
  const sourceName = trimmed(item.sourceDisplayName) || (screenName ? `@${screenName}` : '');
  const sources = sourceName ? [withAvatar(sourceName, item.sourceAvatarUrl)] : [];
  return {
    kind: 'notification',
    ...shareBrandParts(),
    kindLine: translate('share.kindNotification'),
    title,
    summary,
    topic: shareTopicLine(item.monitorTitle),
    time: shownTime(item.createdAt, zone),
    sources,
    sourceTotal: sources.length,
    triggerExcerpt,
  };
}

export function buildDevelopmentShareModel(development: Development, monitorTitle: string, zone: string): ShareCardModel {
  const sources = shareSourcesOf(development);
  return {
    kind: 'notification',
    ...shareBrandParts(),
    kindLine: translate('share.kindDevelopment'),
    title: trimmed(development.title) || DASH,
    summary: trimmed(development.summary) || undefined,
    topic: shareTopicLine(monitorTitle),
    time: shownTime(developmentTime(development), zone),
    sources,
    sourceTotal: sources.length,
    evidenceCount: Array.isArray(development.evidenceItemIds) ? development.evidenceItemIds.length : 0,
    beat: latestBeat(development, zone),
  };
}

export function buildDevelopmentsShareModel(monitorTitle: string, developments: readonly Development[], zone: string): ShareCardModel {
  const range = shareDateRange(developments.map(developmentTime), zone);
  return {
    kind: 'developments',
    ...shareBrandParts(),
    kindLine: range ? translate('share.kindDevelopments', { range }) : translate('share.recentDevelopments'),
    title: monitorTitleOrUnnamed(monitorTitle),
    rows: developments.map((development) => {
      const sources = shareSourcesOf(development);
      return {
        time: formatDateTime(developmentTime(development), zone),
        headline: trimmed(development.title) || DASH,
        sourceName: sources[0]?.displayName || DASH,
        sources,
      };
    }),
  };
}

export function buildBriefShareModel(monitorTitle: string, intelligence: MonitorIntelligence, zone: string): ShareCardModel {
  const meta = intelligence.briefMeta;
  const range = (trimmed(meta?.completedAt) && shareDateRange([meta?.completedAt], zone)) || trimmed(meta?.windowLabel);
  const paragraphs = Array.isArray(intelligence.weeklyBrief) ? intelligence.weeklyBrief : [];
  return {
    kind: 'brief',
    ...shareBrandParts(),
    kindLine: range ? translate('share.kindBrief', { range }) : translate('share.weeklyBrief'),
    title: monitorTitleOrUnnamed(monitorTitle),
    paragraphs: paragraphs
      .map((paragraph) => (typeof paragraph === 'string' ? cleanBriefParagraph(paragraph) : ''))
      .filter((paragraph) => paragraph !== ''),
  };
}
