// When the account form has something to save.
import { describe, expect, it } from 'vitest';
import type { SessionUser } from '../../session/authSession';
import { isProfileDirty, savedProfileValues, type ProfileDrafts } from '../profileValues';

const SESSION_USER: SessionUser = {
  id: 'u1',
  email: 'demo@quorvel.test',
  username: 'session-name',
  role: 'user',
  timeZone: 'Asia/Tokyo',
  locale: 'ja',
};
const PROFILE = { username: '  Ada  ', timeZone: 'Europe/Madrid', locale: 'ko-KR', email: 'ada@quorvel.test' };
const SAVED: ProfileDrafts = { username: 'Ada', timeZone: 'Europe/Madrid', locale: 'ko' };

describe('saved values', () => {
  it('come from the profile, trimmed and normalised', () => {
    expect(savedProfileValues(PROFILE, SESSION_USER)).toEqual(SAVED);
  });

  it('fall back to the session user field by field', () => {
    expect(savedProfileValues({ username: '', timeZone: 'Asia/Seoul' }, SESSION_USER)).toEqual({
      username: 'session-name',
      timeZone: 'Asia/Seoul',
      locale: 'ja',
    });
    expect(savedProfileValues(null, SESSION_USER)).toEqual({ username: 'session-name', timeZone: 'Asia/Tokyo', locale: 'ja' });
  });
});

describe('dirty', () => {
  it.each([
    ['nothing changed', {}, false],
    ['the saved name with spaces around it', { username: '  Ada ' }, false],
    ['a blank name', { username: '   ' }, false],
    ['an empty name', { username: '' }, false],
    ['a new name', { username: 'Grace' }, true],
    ['another zone', { timeZone: 'UTC' }, true],
    ['another language', { locale: 'en' as const }, true],
    ['a blank name with another language', { username: ' ', locale: 'en' as const }, true],
  ])('%s → %s', (_, change, dirty) => {
    expect(isProfileDirty({ ...SAVED, ...change }, SAVED)).toBe(dirty);
  });
});
