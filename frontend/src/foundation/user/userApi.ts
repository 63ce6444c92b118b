// The signed-in user's account calls; every answer is checked against its shape before use.
import { bool, idText, lenient, optText, record, requestChecked, type Shape } from '../api/answerShape';

export interface UserProfile {
  _id: string;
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

const UserProfileShape: Shape<UserProfile> = record({
  _id: idText,
  email: optText,
  username: optText,
  timeZone: optText,
  locale: optText,
  officialOnboardingSkipped: lenient(bool),
});

// The password has changed whatever else the answer says; only a token that is a text is taken.
const PasswordChangeShape: Shape<PasswordChangeResult | undefined> = lenient(record({ access_token: lenient(idText) }));

export async function fetchCurrentUser(): Promise<UserProfile> {
  return requestChecked(UserProfileShape, '/users/me');
}

export async function updateProfile(update: ProfileUpdate): Promise<UserProfile> {
  return requestChecked(UserProfileShape, '/users/me/profile', { method: 'put', body: update });
}

export async function changePassword(change: PasswordChange): Promise<PasswordChangeResult> {
  return (await requestChecked(PasswordChangeShape, '/users/me/password', { method: 'post', body: change })) ?? {};
}

export async function skipOfficialOnboarding(): Promise<UserProfile> {
  return requestChecked(UserProfileShape, '/users/me/official-onboarding/skip', { method: 'post' });
}
