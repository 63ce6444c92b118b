// The workspace list's small rules: activity levels, the spine glyph, unchanged refreshes,
// stepping and where the switcher's popup opens.
import { describe, expect, it } from 'vitest';
import type { Monitor } from '../../api/monitorRecords';
import { activityLevel, spineGlyph } from '../activityLevel';
import { keepIfUnchanged, keepUnchangedItems } from '../keepIfUnchanged';
import { placeSwitcherPopup } from '../switcherPlacement';
import { steppedMonitorId } from '../useMonitorStepping';

describe('activityLevel', () => {
  it.each([
    [0, 8, false, 'storm'],
    [6, 0, false, 'storm'],
    [3, 0, false, 'rain'],
    [0, 2, false, 'rain'],
    [0.5, 0, false, 'land'],
    [undefined, 1, false, 'land'],
    [undefined, undefined, false, 'idle'],
    [Number.NaN, 0, false, 'idle'],
    [9, 20, true, 'idle'],
  ])('heat %s, %s new, creating %s: %s', (heat, count, creating, level) => {
    expect(activityLevel(heat, count, creating)).toBe(level);
  });
});

describe('spineGlyph', () => {
  it.each([
    ['   ', '线'],
    ['', '线'],
    ['  C-suite moves', 'C'],
    ['\u3000固态电池', '固'],
    ['𝕏 policy', '𝕏'],
    ['😀 mood', '😀'],
  ])('%j shows %j', (title, glyph) => {
    expect(spineGlyph(title)).toBe(glyph);
  });
});

describe('keepIfUnchanged', () => {
  it('keeps the shown value when the JSON text is the same, else takes the new one', () => {
    const shown = [{ id: 'a', n: 1 }];
    expect(keepIfUnchanged(shown, [{ id: 'a', n: 1 }])).toBe(shown);
    const changed = [{ id: 'a', n: 2 }];
    expect(keepIfUnchanged(shown, changed)).toBe(changed);
  });

  it('takes the new value when it cannot be serialised', () => {
    const cyclic: Record<string, unknown> = {};
    cyclic.self = cyclic;
    expect(keepIfUnchanged({}, cyclic)).toBe(cyclic);
  });
});

describe('keepUnchangedItems', () => {
  it('keeps the list when nothing changed, and the unchanged entries of a changed list', () => {
    const shown = [{ id: 'a', n: 1 }, { id: 'b', n: 1 }];
    expect(keepUnchangedItems(shown, structuredClone(shown))).toBe(shown);
    const next = [{ id: 'c', n: 1 }, { id: 'b', n: 2 }, { id: 'a', n: 1 }];
    const kept = keepUnchangedItems(shown, next);
    expect(kept).toEqual(next);
    expect([kept[0], kept[1], kept[2]]).toEqual([next[0], next[1], shown[0]]);
    expect(kept[2]).toBe(shown[0]);
    expect(kept[1]).toBe(next[1]);
  });
});

describe('steppedMonitorId', () => {
  const three = ['a', 'b', 'c'].map((id) => ({ id, title: id, createdAt: '' }) as Monitor);
  it.each([
    ['b', 1, 'c'],
    ['c', 1, 'a'],
    ['a', -1, 'c'],
    ['zzz', 1, 'b'],
    ['zzz', -1, 'c'],
    [null, 1, 'b'],
  ])('from %s by %i is %s', (current, step, next) => {
    expect(steppedMonitorId(three, current, step)).toBe(next);
  });

  it('selects nothing without monitors', () => {
    expect(steppedMonitorId([], 'a', 1)).toBeNull();
  });
});

describe('placeSwitcherPopup', () => {
  it.each([
    // 150 px below and 400 above in a 700 px viewport: upward, capped at 320.
    [{ top: 406, bottom: 544, left: 20, width: 200 }, 390, 700, { upward: true, bottom: 300, maxHeight: 320, left: 20, width: 280 }],
    [{ top: 60, bottom: 100, left: 20, width: 300 }, 1024, 700, { upward: false, top: 106, maxHeight: 320, left: 20, width: 300 }],
    // Little room either way: below wins unless above is larger.
    [{ top: 100, bottom: 140, left: 20, width: 200 }, 390, 300, { upward: false, top: 146, maxHeight: 154 }],
    // Kept 12 px inside the right edge, and at most 360 wide.
    [{ top: 60, bottom: 100, left: 300, width: 500 }, 390, 700, { left: 18, width: 360 }],
    [{ top: 60, bottom: 100, left: 2, width: 200 }, 390, 700, { left: 12 }],
  ])('trigger %j in %i×%i', (trigger, width, height, expected) => {
    expect(placeSwitcherPopup(trigger, width, height)).toMatchObject(expected);
  });
});
