// The signed-in user's account calls.
import { apiClient } from '../api/apiClient';

export interface UserProfile {
  _id: string;
  email: string;
  username: string;
  timeZone: string;
  locale: string;
  officialOnboardingSkipped: boolean;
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

export async function fetchCurrentUser(): Promise<UserProfile> {
  const response = await apiClient.get<UserProfile>('/users/me');
  return response.data;
}

export async function updateProfile(update: ProfileUpdate): Promise<UserProfile> {
  const response = await apiClient.put<UserProfile>('/users/me/profile', update);
  return response.data;
}

export async function changePassword(change: PasswordChange): Promise<PasswordChangeResult> {
  const response = await apiClient.post<PasswordChangeResult>('/users/me/password', change);
  return response.data;
}

export async function skipOfficialOnboarding(): Promise<UserProfile> {
  const response = await apiClient.post<UserProfile>('/users/me/official-onboarding/skip');
  return response.data;
}
