// What the views read from records that lack optional fields or carry foreign codes.
import { describe, expect, it } from 'vitest';
import { heatIndex, lastActivityAt, newLast24h, readChangeType, readCreateHints, sourceCount, type Monitor } from '../monitorRecords';

const bare: Monitor = { id: 'm1', title: 'Grid storage', createdAt: '2026-01-01T00:00:00Z' };

describe('monitor readers', () => {
  it('show a monitor without sources, metrics or hints as 0 sources, no figures and no hints', () => {
    expect([sourceCount(bare), newLast24h(bare), heatIndex(bare), readCreateHints(bare)]).toEqual([0, 0, undefined, []]);
  });

  it('keep known hints in order and skip the others', () => {
    const monitor = { createHints: ['sources_from_search_only', 'brand_new_code', 'topic_may_be_narrow'] };
    expect(readCreateHints(monitor)).toEqual(['sources_from_search_only', 'topic_may_be_narrow']);
  });

  it.each([
    [{ metrics: { heatIndex: Number.NaN, newLast24h: Number.POSITIVE_INFINITY } }, undefined, 0],
    [{ metrics: { heatIndex: 4.25, newLast24h: 3 } }, 4.25, 3],
  ])('read figures of %o', (monitor, heat, count) => {
    expect([heatIndex(monitor), newLast24h(monitor)]).toEqual([heat, count]);
  });

  it.each([
    [{ ...bare, updatedAt: '2026-02-01T00:00:00Z', metrics: { lastActivityAt: '2026-03-01T00:00:00Z' } }, '2026-03-01T00:00:00Z'],
    [{ ...bare, updatedAt: '2026-02-01T00:00:00Z', metrics: {} }, '2026-02-01T00:00:00Z'],
    // The creation time is no activity.
    [bare, undefined],
  ])('last activity of %o is %s', (monitor, expected) => {
    expect(lastActivityAt(monitor)).toBe(expected);
  });
});

describe('readChangeType', () => {
  it.each([
    ['escalation', 'escalation'],
    ['de_escalation', 'de_escalation'],
    ['Escalation', 'no_change'],
    ['sideways', 'no_change'],
    [undefined, 'no_change'],
    [3, 'no_change'],
  ])('%j reads as %s', (value, expected) => {
    expect(readChangeType(value)).toBe(expected);
  });
});
