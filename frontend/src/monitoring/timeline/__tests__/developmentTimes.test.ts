import { describe, expect, it } from 'vitest';
import type { Development } from '../../api/monitorRecords';
import { developmentSortTime, developmentSourceSummary, developmentStageKey, hiddenSourceCount } from '../developmentTimes';

const dev = (fields: Partial<Development>): Development => ({ id: 'd', ...fields });

describe('developmentSortTime', () => {
  it.each([
    [{ occurredAt: 'O', timelineAt: 'T', createdAt: 'C', lastMeaningfulAt: 'L' }, 'O', 'L'],
    [{ occurredAt: '', timelineAt: 'T', createdAt: 'C' }, 'T', 'T'],
    [{ createdAt: 'C' }, 'C', 'C'],
    [{ lastMeaningfulAt: 'L' }, '', 'L'],
    [{}, '', ''],
  ])('%j places at %s by timeline and %s by update', (fields, timeline, updated) => {
    expect(developmentSortTime(dev(fields), 'timeline')).toBe(timeline);
    expect(developmentSortTime(dev(fields), 'updated')).toBe(updated);
  });
});

describe('developmentStageKey', () => {
  const updates = (n: number) => Array.from({ length: n }, () => ({ at: '' }));
  it.each([
    [{ lifecycleStage: 'steady', updates: updates(3) }, 'home.stageWatch'],
    [{ lifecycleStage: 'outcome', updates: updates(1) }, 'home.stageJudged'],
    [{ updates: updates(2) }, 'home.stageJudged'],
    [{ updates: updates(1) }, 'home.stageNew'],
    [{ lifecycleStage: 'other' }, 'home.stageNew'],
  ])('%j is %s', (fields, key) => {
    expect(developmentStageKey(dev(fields))).toBe(key);
  });
});

describe('developmentSourceSummary', () => {
  const previews = (n: number) => Array.from({ length: n }, (_, i) => ({ sourceId: `s${i}`, displayName: ` Source ${i} ` }));

  it('shows three of five previews and counts the two left out', () => {
    const development = dev({ sourcePreviews: previews(5) });
    const summary = developmentSourceSummary(development);
    expect(summary.primaryName).toBe('Source 0');
    expect(summary.previews.map((p) => p.sourceId)).toEqual(['s0', 's1', 's2']);
    expect(hiddenSourceCount(development, summary.previews.length)).toBe(2);
  });

  it.each([
    [{ primarySourceDisplayName: ' Wire ', primaryEvidenceItemId: 'f9' }, 'Wire', [{ sourceId: 'f9', displayName: 'Wire', avatarUrl: null }]],
    [{ primarySourceAvatarUrl: 'https://x/a.png' }, '', [{ sourceId: 'primary', displayName: '', avatarUrl: 'https://x/a.png' }]],
    [{}, '', []],
  ])('without previews, %j reads %s', (fields, name, expected) => {
    const development = dev(fields);
    const summary = developmentSourceSummary(development);
    expect(summary).toEqual({ primaryName: name, previews: expected });
    expect(hiddenSourceCount(development, summary.previews.length)).toBe(0);
  });
});
