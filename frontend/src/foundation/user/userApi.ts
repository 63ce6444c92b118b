// The signed-in user's account calls; every answer is checked against its shape before use.
import { bool, idText, lenient, optText, orNoFields, record, requestChecked, type Shape } from '../api/answerShape';

export interface UserProfile {
  /** Absent: the local onboarding mark can be neither read nor written for this answer. */
  _id?: string;
  email?: string;
  username?: string;
  timeZone?: string;
  locale?: string;
  officialOnboardingSkipped?: boolean;
}

export interface ProfileUpdate {
  username: string;
  timeZone: string;
  locale: string;
}

export interface PasswordChange {
  oldPassword: string;
  newPassword: string;
}

/** A new token when the service issued one with the password change. */
export interface PasswordChangeResult {
  access_token?: string;
}

// Every field may be absent or null: the form takes the session user's e-mail and zone, an empty
// name and the detected language; an absent (or odd) skip mark reads as not skipped.
const UserProfileShape: Shape<UserProfile> = record({
  _id: optText,
  email: optText,
  username: optText,
  timeZone: optText,
  locale: optText,
  officialOnboardingSkipped: lenient(bool),
});

/** The profile after a change: an empty answer is the change's success and names no field. */
const ChangedProfileShape = orNoFields(UserProfileShape);

// The password has changed whatever else the answer says; only a token that is a text is taken.
const PasswordChangeShape: Shape<PasswordChangeResult | undefined> = lenient(record({ access_token: lenient(idText) }));

export async function fetchCurrentUser(): Promise<UserProfile> {
  return requestChecked(UserProfileShape, '/users/me');
}

export async function updateProfile(update: ProfileUpdate): Promise<UserProfile> {
  return requestChecked(ChangedProfileShape, '/users/me/profile', { method: 'put', body: update });
}

export async function changePassword(change: PasswordChange): Promise<PasswordChangeResult> {
  return (await requestChecked(PasswordChangeShape, '/users/me/password', { method: 'post', body: change })) ?? {};
}

export async function skipOfficialOnboarding(): Promise<UserProfile> {
  return requestChecked(ChangedProfileShape, '/users/me/official-onboarding/skip', { method: 'post' });
}
