// What the account form counts as saved, and when it has changes to save.
import { detectLocale, normalizeLocale, type LocaleCode } from '../i18n/locales';
import type { SessionUser } from '../session/authSession';
import { normalizeTimeZone } from '../time/timeZone';
import type { UserProfile } from '../user/userApi';

export interface ProfileDrafts {
  username: string;
  timeZone: string;
  locale: LocaleCode;
}

type ProfileFields = Partial<Pick<UserProfile, 'username' | 'timeZone' | 'locale' | 'email'>>;

/** The profile's zone, else the session user's; the zone draft starts from it too. */
export function savedTimeZone(profile: ProfileFields | null, user: SessionUser | null): string {
  return normalizeTimeZone(profile?.timeZone || user?.timeZone);
}

/** Each field from the profile, else from the session user. */
export function savedProfileValues(profile: ProfileFields | null, user: SessionUser | null): ProfileDrafts {
  return {
    username: (profile?.username || user?.username || '').trim(),
    timeZone: savedTimeZone(profile, user),
    locale: normalizeLocale(profile?.locale || user?.locale || detectLocale()),
  };
}

/** The profile's own locale, for drafts taken from an answer of the service. */
export function profileLocale(profile: ProfileFields): LocaleCode {
  return normalizeLocale(profile.locale || detectLocale());
}

/** A blank username never counts as a change; the others compare as they are. */
export function isProfileDirty(drafts: ProfileDrafts, saved: ProfileDrafts): boolean {
  const username = drafts.username.trim();
  return (
    (username !== '' && username !== saved.username) ||
    drafts.timeZone !== saved.timeZone ||
    drafts.locale !== saved.locale
  );
}

export function profileEmail(profile: ProfileFields | null, user: SessionUser | null): string {
  return profile?.email || user?.email || '';
}
