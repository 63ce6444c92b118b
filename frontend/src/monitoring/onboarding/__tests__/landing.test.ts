// The landing decision, the skip flag and the rotating catalogue window.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { UserProfile } from '../../../foundation/user/userApi';
import { fetchCurrentUser, skipOfficialOnboarding } from '../../../foundation/user/userApi';
import { fetchHasMonitors, fetchOfficialMonitors } from '../../api/monitorsApi';
import {
  LANDING_TIMEOUT_MS,
  isOnboardingSkippedLocally,
  markOnboardingSkipped,
  onboardingSkippedKey,
  resolveOfficialLanding,
  rotatingWindow,
  safeLandingTarget,
} from '../landing';

vi.mock('../../../foundation/user/userApi', () => ({ fetchCurrentUser: vi.fn(), skipOfficialOnboarding: vi.fn() }));
vi.mock('../../api/monitorsApi', () => ({ fetchHasMonitors: vi.fn(), fetchOfficialMonitors: vi.fn() }));

const profile = (fields: Partial<UserProfile> = {}): UserProfile => ({
  _id: 'u1',
  email: 'a@b.c',
  username: 'a',
  timeZone: 'UTC',
  locale: 'en',
  officialOnboardingSkipped: false,
  ...fields,
});
const catalogue = [{ id: 'o1', title: 'One' }];

beforeEach(() => {
  localStorage.clear();
  vi.mocked(fetchHasMonitors).mockResolvedValue(false);
  vi.mocked(fetchCurrentUser).mockResolvedValue(profile());
  vi.mocked(fetchOfficialMonitors).mockResolvedValue(catalogue);
});

afterEach(() => {
  vi.useRealTimers();
  vi.clearAllMocks();
});

describe('safeLandingTarget', () => {
  it.each([
    ['/app/notifications/abc', '/app/notifications/abc'],
    ['  /app/home  ', '/app/home'],
    ['/app', '/app/monitors'],
    ['/login', '/app/monitors'],
    ['/app/official-onboarding', '/app/monitors'],
    ['/app/official-onboarding/x', '/app/monitors'],
    // Only the onboarding path and what lies below it are refused, not a longer sibling name.
    ['/app/official-onboardings', '/app/official-onboardings'],
    ['', '/app/monitors'],
    [undefined, '/app/monitors'],
  ])('%j lands on %s', (target, landing) => {
    expect(safeLandingTarget(target)).toBe(landing);
  });
});

describe('rotatingWindow', () => {
  const nine = [1, 2, 3, 4, 5, 6, 7, 8, 9];
  it.each([
    [0, [1, 2, 3, 4, 5, 6, 7, 8]],
    [8, [9, 1, 2, 3, 4, 5, 6, 7]],
    [16, [8, 9, 1, 2, 3, 4, 5, 6]],
    [-1, [9, 1, 2, 3, 4, 5, 6, 7]],
  ])('offset %i of nine shows %j', (offset, shown) => {
    expect(rotatingWindow(nine, offset, 8)).toEqual(shown);
  });

  it('answers a list no longer than the window whole', () => {
    expect(rotatingWindow([1, 2], 5, 8)).toEqual([1, 2]);
  });

  const upTo = (n: number) => Array.from({ length: n }, (_, i) => i + 1);
  it.each([
    [7, 8, upTo(7)],
    [8, 8, upTo(8)],
    [8, 16, upTo(8)],
    [9, 0, upTo(8)],
    [12, 0, upTo(8)],
    [12, 8, [9, 10, 11, 12, 1, 2, 3, 4]],
    [12, 16, [5, 6, 7, 8, 9, 10, 11, 12]],
    [12, 24, upTo(8)],
  ])('a list of %i at offset %i shows %j', (length, offset, shown) => {
    expect(rotatingWindow(upTo(length), offset, 8)).toEqual(shown);
  });
});

describe('resolveOfficialLanding', () => {
  it.each([
    ['with monitors, the asked-for path', { hasMonitors: true }, '/app/notifications/abc', '/app/notifications/abc'],
    ['with monitors, never the onboarding itself', { hasMonitors: true }, '/app/official-onboarding', '/app/monitors'],
    ['a newcomer with a catalogue, the onboarding', {}, '/app/home', '/app/official-onboarding'],
    ['a newcomer who skipped on the service, the asked-for path', { skipped: true }, '/app/home', '/app/home'],
    ['a newcomer with an empty catalogue, the default', { catalogue: [] }, '/app/home', '/app/monitors'],
  ])('%s', async (_name, setup: { hasMonitors?: boolean; skipped?: boolean; catalogue?: typeof catalogue }, target, landing) => {
    vi.mocked(fetchHasMonitors).mockResolvedValue(setup.hasMonitors ?? false);
    vi.mocked(fetchCurrentUser).mockResolvedValue(profile({ officialOnboardingSkipped: setup.skipped ?? false }));
    vi.mocked(fetchOfficialMonitors).mockResolvedValue(setup.catalogue ?? catalogue);
    expect(await resolveOfficialLanding(target)).toBe(landing);
  });

  it('answers the default when has-any fails, without asking anything else', async () => {
    vi.mocked(fetchHasMonitors).mockRejectedValue(new Error('down'));
    expect(await resolveOfficialLanding('/app/home')).toBe('/app/monitors');
    expect(fetchCurrentUser).not.toHaveBeenCalled();
    expect(fetchOfficialMonitors).not.toHaveBeenCalled();
  });

  it('answers the default when the catalogue fails', async () => {
    vi.mocked(fetchOfficialMonitors).mockRejectedValue(new Error('down'));
    expect(await resolveOfficialLanding('/app/home')).toBe('/app/monitors');
  });

  it('reads the local flag only through a profile that names the user', async () => {
    vi.mocked(fetchCurrentUser).mockResolvedValueOnce(profile({ officialOnboardingSkipped: true }));
    expect(await resolveOfficialLanding('/app/home')).toBe('/app/home');
    expect(localStorage.getItem(onboardingSkippedKey('u1'))).toBe('1');

    // The service forgot, but this user skipped here before.
    expect(await resolveOfficialLanding('/app/home')).toBe('/app/home');

    vi.mocked(fetchCurrentUser).mockRejectedValue(new Error('down'));
    expect(await resolveOfficialLanding('/app/home')).toBe('/app/official-onboarding');
  });

  it.each([
    ['the page it was asked for', '/app/notifications/abc', '/app/notifications/abc'],
    ['a monitor kept with its query', '/app/monitors?monitor=m1', '/app/monitors?monitor=m1'],
    ['the default without a target', undefined, '/app/monitors'],
    ['the default for a target outside the workspace', '/login', '/app/monitors'],
    ['the default for the onboarding itself', '/app/official-onboarding', '/app/monitors'],
  ])('lands on %s when the service never answers', async (_case, target, landing) => {
    vi.useFakeTimers();
    vi.mocked(fetchHasMonitors).mockReturnValue(new Promise(() => undefined));
    const answer = resolveOfficialLanding(target);
    let settled = false;
    void answer.then(() => (settled = true));
    await vi.advanceTimersByTimeAsync(LANDING_TIMEOUT_MS - 1);
    expect(settled).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(await answer).toBe(landing);
  });
});

describe('markOnboardingSkipped', () => {
  it('stores the flag for the id the skip call answers', async () => {
    vi.mocked(skipOfficialOnboarding).mockResolvedValue(profile({ _id: 'u7', officialOnboardingSkipped: true }));
    await markOnboardingSkipped();
    expect(isOnboardingSkippedLocally('u7')).toBe(true);
    expect(fetchCurrentUser).not.toHaveBeenCalled();
  });

  it('falls back to the profile when the skip call fails, and never fails itself', async () => {
    vi.mocked(skipOfficialOnboarding).mockRejectedValue(new Error('down'));
    await markOnboardingSkipped();
    expect(isOnboardingSkippedLocally('u1')).toBe(true);

    localStorage.clear();
    vi.mocked(fetchCurrentUser).mockRejectedValue(new Error('down'));
    await expect(markOnboardingSkipped()).resolves.toBeUndefined();
    expect(isOnboardingSkippedLocally('u1')).toBe(false);
  });
});
