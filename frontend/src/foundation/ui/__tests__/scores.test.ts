import { describe, expect, it } from 'vitest';
import {
  bandStyles,
  clampScore,
  formatScorePercent,
  relevanceBand,
  severityStyles,
} from '../relevance';

describe('score helpers', () => {
  it.each([
    [0.75, 'high', 0.75, '75%'],
    [0.7499, 'medium', 0.7499, '75%'],
    [0.45, 'medium', 0.45, '45%'],
    [0.4499, 'low', 0.4499, '45%'],
    [0.456, 'medium', 0.456, '46%'],
    [0, 'low', 0, '0%'],
    [-1, 'low', 0, '0%'],
    [1.2, 'high', 1, '100%'],
    [Number.NaN, 'unset', null, null],
    [Number.POSITIVE_INFINITY, 'unset', null, null],
    [Number.NEGATIVE_INFINITY, 'unset', null, null],
    [undefined, 'unset', null, null],
    [null, 'unset', null, null],
    ['0.9', 'unset', null, null],
  ])('score %s: band %s, clamped %s, shown %s', (score, band, clamped, percent) => {
    expect(relevanceBand(score)).toBe(band);
    expect(clampScore(score)).toBe(clamped);
    expect(formatScorePercent(score)).toBe(percent);
  });
});

describe('severity and band styles', () => {
  it('maps every band onto its severity row and unknown severities onto information', () => {
    expect(bandStyles('high')).toEqual(severityStyles('critical'));
    expect(bandStyles('medium')).toEqual(severityStyles('warn'));
    expect(bandStyles('low')).toEqual(severityStyles('something-else'));
    expect(bandStyles('unset')).toEqual(severityStyles('unset'));
    expect(bandStyles(undefined)).toEqual(severityStyles('unset'));

    expect(severityStyles('critical')).toEqual({
      text: 'text-vel-danger',
      bg: 'bg-vel-danger/12',
      border: 'border-vel-danger/35',
      bar: 'bg-vel-danger',
    });
    expect(severityStyles('info').text).toBe('text-vel-accent');
    expect(severityStyles(null).text).toBe('text-vel-accent');
    expect(severityStyles('ok').bg).toBe('bg-vel-green-tint/80');
    expect(severityStyles('unset').bar).toBe('bg-vel-border/60');
  });
});
