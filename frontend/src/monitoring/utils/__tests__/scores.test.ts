import { describe, expect, it } from 'vitest';
import { percentToScore, scoreToPercent } from '../scores';

describe('scores and percentages', () => {
  it.each([
    [0.456, 46],
    [0.45, 45],
    [0.449, 45],
    [1.7, 100],
    [-0.2, 0],
    [undefined, 0],
    [Number.NaN, 0],
    ['0.5', 0],
  ])('scoreToPercent(%s) is %s', (score, percent) => {
    expect(scoreToPercent(score)).toBe(percent);
  });

  it.each([
    [45.6, 0.46],
    [150, 1],
    [-3, 0],
    [Number.POSITIVE_INFINITY, 0],
    [undefined, 0],
  ])('percentToScore(%s) is %s', (percent, score) => {
    expect(percentToScore(percent)).toBe(score);
  });
});
