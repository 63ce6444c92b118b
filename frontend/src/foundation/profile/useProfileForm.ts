// The account form: the profile loaded once, the drafts, and saving them.
import { useEffect, useState, type FormEvent } from 'react';
import { overSent } from '../api/answerShape';
import { useMountedRef } from '../hooks/viewStay';
import { changeLocale, translate } from '../i18n/i18n';
import { tellLateFailure } from '../ui/lateFailure';
import { detectLocale, type LocaleCode } from '../i18n/locales';
import { captureSignedInUser } from '../session/signedInUser';
import { useSessionStore } from '../session/useSessionStore';
import { normalizeTimeZone } from '../time/timeZone';
import { fetchCurrentUser, updateProfile, type UserProfile } from '../user/userApi';
import {
  isProfileDirty,
  profileEmail,
  profileLocale,
  savedProfileValues,
  savedTimeZone,
  type ProfileDrafts,
} from './profileValues';

export interface FormMessages {
  error: string | null;
  success: string | null;
}

const NO_MESSAGES: FormMessages = { error: null, success: null };

export function failureText(error: unknown, fallback: string): string {
  return error instanceof Error && error.message ? error.message : fallback;
}

export function useProfileForm() {
  const user = useSessionStore((state) => state.user);
  const patchUser = useSessionStore((state) => state.patchUser);
  const [profile, setProfile] = useState<UserProfile | null>(null);
  const [drafts, setDrafts] = useState<ProfileDrafts>(() => ({ username: '', timeZone: '', locale: detectLocale() }));
  const [messages, setMessages] = useState<FormMessages>(NO_MESSAGES);
  const [saving, setSaving] = useState(false);
  const shown = useMountedRef();

  /**
   * Takes a profile from the service into the drafts. A profile without a zone keeps the session
   * user's, for the drafts and the session alike, so a field the answer lacks is never a change.
   */
  const takeAnswer = (answer: UserProfile): ProfileDrafts => {
    const drafts = {
      username: answer.username ?? '',
      timeZone: savedTimeZone(answer, useSessionStore.getState().user),
      locale: profileLocale(answer),
    };
    setProfile(answer);
    setDrafts(drafts);
    void changeLocale(drafts.locale);
    return drafts;
  };

  useEffect(() => {
    let mounted = true;
    fetchCurrentUser().then(
      (answer) => {
        // Nothing for a page the user has left, from the commit that drew the next one.
        if (!mounted || !shown.current) return;
        const taken = takeAnswer(answer);
        patchUser({ username: answer.username, email: answer.email, timeZone: taken.timeZone, locale: taken.locale });
      },
      () => {
        // Nothing shown: the drafts stay empty and saving stays unavailable.
      },
    );
    return () => {
      mounted = false;
    };
    // Loaded once per visit.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  const saved = savedProfileValues(profile, user);
  // Until the profile has loaded the drafts hold nothing of it, so they are no changes to save.
  const dirty = profile !== null && isProfileDirty(drafts, saved);

  const edit = (field: keyof ProfileDrafts, value: string) => {
    setMessages(NO_MESSAGES);
    setDrafts((current) => ({ ...current, [field]: value }));
  };

  const save = async (event?: FormEvent) => {
    event?.preventDefault();
    setMessages(NO_MESSAGES);
    const username = drafts.username.trim();
    if (!username) {
      setMessages({ error: `${translate('profile.username')} required`, success: null });
      return;
    }
    const timeZone = drafts.timeZone.trim();
    if (normalizeTimeZone(timeZone) !== timeZone) {
      setMessages({ error: 'Invalid timezone', success: null });
      return;
    }
    if (!dirty) return;
    setSaving(true);
    // A save answered after the page was left still reaches the session and the language, but
    // only the session of the user who saved.
    const sameUser = captureSignedInUser();
    try {
      const sent = { username, timeZone, locale: drafts.locale };
      const given = overSent(sent, await updateProfile(sent));
      // An empty zone names none: the zone sent is the one saved.
      const answer = { ...given, timeZone: given.timeZone || timeZone };
      if (!sameUser()) return;
      const taken = takeAnswer(answer);
      patchUser({ username: answer.username, timeZone: taken.timeZone, locale: taken.locale });
      setMessages({ error: null, success: translate('profile.saved') });
    } catch (error) {
      // Refused once the page was left: told where the user is now, to the user who saved.
      if (shown.current) setMessages({ error: failureText(error, 'Save failed'), success: null });
      else if (sameUser()) tellLateFailure({ actionKey: 'common.saveFailed', error });
    } finally {
      setSaving(false);
    }
  };

  return {
    drafts,
    messages,
    saving,
    dirty,
    email: profileEmail(profile, user),
    setUsername: (value: string) => edit('username', value),
    setTimeZone: (value: string) => edit('timeZone', value),
    setLocale: (value: LocaleCode) => edit('locale', value),
    save,
  };
}

export type ProfileForm = ReturnType<typeof useProfileForm>;
