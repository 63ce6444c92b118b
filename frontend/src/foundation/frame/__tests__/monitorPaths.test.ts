import { describe, expect, it } from 'vitest';
import { decisionsPath, developmentsPath, evidencePath, monitorOverviewPath, monitorPath } from '../monitorPaths';

describe('monitor paths', () => {
  it.each([
    [monitorOverviewPath('abc'), '/app/monitors?monitor=abc'],
    [monitorPath('a b'), '/app/monitors?monitor=a%20b'],
    [evidencePath('a/b?c'), '/app/monitors/a%2Fb%3Fc/evidence'],
    [developmentsPath('abc'), '/app/monitors/abc/developments'],
    [developmentsPath('abc', { alertId: '   ' }), '/app/monitors/abc/developments'],
    [developmentsPath('abc', { alertId: ' a b ' }), '/app/monitors/abc/developments?alertId=a%20b'],
    [developmentsPath('x/y', { alertId: 'a&b=c' }), '/app/monitors/x%2Fy/developments?alertId=a%26b%3Dc'],
    [decisionsPath('abc'), '/app/monitors/abc/decisions'],
    [decisionsPath('abc', { filter: 'all' }), '/app/monitors/abc/decisions'],
    [decisionsPath('abc', { filter: 'all', alertId: ' ' }), '/app/monitors/abc/decisions'],
    [decisionsPath('abc', { filter: 'wake', alertId: 'a b' }), '/app/monitors/abc/decisions?filter=wake&alertId=a+b'],
    [decisionsPath('abc', { alertId: ' a&b ' }), '/app/monitors/abc/decisions?alertId=a%26b'],
    [decisionsPath('a?b', { filter: 'drop' }), '/app/monitors/a%3Fb/decisions?filter=drop'],
  ])('%s', (built, expected) => {
    expect(built).toBe(expected);
  });
});
