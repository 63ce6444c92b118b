import { describe, expect, it } from 'vitest';
import { createHookPoint } from '../hookPoint';

describe('a hook point', () => {
  it('holds the newest registration, and taking back an older one leaves the newer in place', () => {
    const point = createHookPoint('fallback');
    expect(point.current()).toBe('fallback');

    const takeBackFirst = point.register('first');
    const takeBackSecond = point.register('second');
    expect(point.current()).toBe('second');

    takeBackFirst();
    expect(point.current()).toBe('second');
    takeBackSecond();
    expect(point.current()).toBe('fallback');
    takeBackSecond();
    expect(point.current()).toBe('fallback');
  });
});
