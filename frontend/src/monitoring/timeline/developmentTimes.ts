// How a development is placed and labelled on the timeline.
import type { Development, SourcePreview } from '../api/monitorRecords';

export type DevelopmentSortMode = 'timeline' | 'updated';

export const STAGE_KEYS = {
  judged: 'home.stageJudged',
  watch: 'home.stageWatch',
  fresh: 'home.stageNew',
} as const;

const text = (value: unknown) => (typeof value === 'string' ? value : '');

/** When the development happened as the timeline tells it. */
export function developmentTimelineTime(development: Development): string {
  return text(development.timelineAt) || text(development.occurredAt) || text(development.createdAt);
}

/** The time that places the development in the given order. */
export function developmentSortTime(development: Development, mode: DevelopmentSortMode): string {
  if (mode === 'updated') return text(development.lastMeaningfulAt) || developmentTimelineTime(development);
  return text(development.occurredAt) || developmentTimelineTime(development);
}

export function developmentStageKey(development: Development): string {
  if (development.lifecycleStage === 'outcome') return STAGE_KEYS.judged;
  if (development.lifecycleStage === 'steady') return STAGE_KEYS.watch;
  const updates = Array.isArray(development.updates) ? development.updates.length : 0;
  return updates > 1 ? STAGE_KEYS.judged : STAGE_KEYS.fresh;
}

export const SOURCE_PREVIEW_LIMIT = 3;

export interface DevelopmentSourceSummary {
  primaryName: string;
  previews: SourcePreview[];
}

export function developmentSourceSummary(development: Development): DevelopmentSourceSummary {
  const listed = Array.isArray(development.sourcePreviews) ? development.sourcePreviews : [];
  const primaryName = text(development.primarySourceDisplayName).trim() || text(listed[0]?.displayName).trim();
  const avatarUrl = development.primarySourceAvatarUrl || null;
  let previews: SourcePreview[] = listed;
  if (listed.length === 0) {
    previews =
      primaryName || avatarUrl
        ? [{ sourceId: development.primaryEvidenceItemId || 'primary', displayName: primaryName, avatarUrl }]
        : [];
  }
  return { primaryName, previews: previews.slice(0, SOURCE_PREVIEW_LIMIT) };
}

/** How many listed sources the preview leaves out. */
export function hiddenSourceCount(development: Development, shown: number): number {
  const listed = Array.isArray(development.sourcePreviews) ? development.sourcePreviews.length : 0;
  return Math.max(0, listed - shown);
}
