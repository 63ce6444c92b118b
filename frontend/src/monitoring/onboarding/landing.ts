// Where a signed-in user lands: a newcomer without monitors of their own is offered the official
// catalogue first, unless they skipped it before (remembered by the service and, per user, here).
import { isDesktopShell } from '../../foundation/desktop/shellPresence';
import { fetchCurrentUser, skipOfficialOnboarding } from '../../foundation/user/userApi';
import { requestBrowserNotificationPermission } from '../../notifications/runtime/permission';
import { fetchHasMonitors, fetchOfficialMonitors } from '../api/monitorsApi';

export const OFFICIAL_ONBOARDING_PATH = '/app/official-onboarding';
export const DEFAULT_LANDING_PATH = '/app/monitors';
export const ONBOARDING_DONE_PATH = '/app/home';
export const ONBOARDING_PAGE_SIZE = 8;
/**
 * A landing decision that has not answered by then lands on the page that was asked for (or the
 * default without one), not on a spinner.
 */
export const LANDING_TIMEOUT_MS = 10_000;

export function onboardingSkippedKey(userId: string): string {
  return `quorvel_official_onboarding_skipped:${userId}`;
}

export function rememberOnboardingSkipped(userId: string): void {
  try {
    localStorage.setItem(onboardingSkippedKey(userId), '1');
  } catch {
    // A full or blocked storage only costs the local copy; the service keeps the fact.
  }
}

export function isOnboardingSkippedLocally(userId: string): boolean {
  try {
    return localStorage.getItem(onboardingSkippedKey(userId)) === '1';
  } catch {
    return false;
  }
}

/** The asked-for path when it lies inside the workspace and is not the onboarding itself. */
export function safeLandingTarget(path?: string | null): string {
  const trimmed = (path ?? '').trim();
  if (!trimmed.startsWith('/app/')) return DEFAULT_LANDING_PATH;
  if (trimmed === OFFICIAL_ONBOARDING_PATH || trimmed.startsWith(`${OFFICIAL_ONBOARDING_PATH}/`)) return DEFAULT_LANDING_PATH;
  return trimmed;
}

/** `size` consecutive entries from `offset`, wrapping past the end; short lists whole. */
export function rotatingWindow<T>(list: readonly T[], offset: number, size: number): T[] {
  if (list.length <= size) return [...list];
  const start = ((offset % list.length) + list.length) % list.length;
  return Array.from({ length: size }, (_, i) => list[(start + i) % list.length]);
}

export async function isOnboardingSkipped(): Promise<boolean> {
  try {
    const profile = await fetchCurrentUser();
    if (profile.officialOnboardingSkipped) {
      if (profile._id) rememberOnboardingSkipped(profile._id);
      return true;
    }
    return profile._id ? isOnboardingSkippedLocally(profile._id) : false;
  } catch {
    return false;
  }
}

export async function markOnboardingSkipped(): Promise<void> {
  try {
    const profile = await skipOfficialOnboarding();
    if (profile._id) rememberOnboardingSkipped(profile._id);
    return;
  } catch {
    // Remembered locally below, so the next landing skips the step anyway.
  }
  try {
    const profile = await fetchCurrentUser();
    if (profile._id) rememberOnboardingSkipped(profile._id);
  } catch {
    // Nothing more to try; the user leaves the page regardless.
  }
}

async function decideLanding(target?: string): Promise<string> {
  let hasMonitors: boolean;
  try {
    hasMonitors = await fetchHasMonitors();
  } catch {
    return DEFAULT_LANDING_PATH;
  }
  if (hasMonitors || (await isOnboardingSkipped())) return safeLandingTarget(target);
  try {
    const catalogue = await fetchOfficialMonitors();
    return catalogue.length > 0 ? OFFICIAL_ONBOARDING_PATH : DEFAULT_LANDING_PATH;
  } catch {
    return DEFAULT_LANDING_PATH;
  }
}

/**
 * The landing decision; never fails. When the service stays silent it answers the asked-for page
 * (a page kept by an expired session, a deep link), or the default without one: a slow service
 * should not cost the user the page they came for.
 */
export function resolveOfficialLanding(target?: string): Promise<string> {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const timeout = new Promise<string>((resolve) => {
    timer = setTimeout(() => resolve(safeLandingTarget(target)), LANDING_TIMEOUT_MS);
  });
  return Promise.race([decideLanding(target), timeout]).finally(() => clearTimeout(timer));
}

/** Starts the permission request for system notifications; its answer does not matter here. */
export function askNotificationPermission(): void {
  if (isDesktopShell()) {
    void import('../../foundation/desktop/desktopBridge')
      .then(({ desktopBridge }) => desktopBridge.ensureDesktopNotificationPermission())
      .catch(() => undefined);
    return;
  }
  void requestBrowserNotificationPermission().catch(() => undefined);
}
