// The authentication calls. Each posts one JSON body and answers the unwrapped payload;
// an ApiError reaches the caller unchanged.
import { apiClient } from '../api/apiClient';
import type { AuthResult } from '../session/authSession';

export interface RegistrationRequest {
  email: string;
  code: string;
  password: string;
  confirmPassword: string;
}

export interface PasswordResetRequest {
  email: string;
  code: string;
  newPassword: string;
}

async function post<T>(path: string, body: object): Promise<T> {
  const response = await apiClient.post<T>(path, body);
  return response.data;
}

export function loginWithPassword(account: string, password: string): Promise<AuthResult> {
  return post<AuthResult>('/auth/login', { account, password });
}

export async function sendLoginCode(email: string): Promise<void> {
  await post<unknown>('/auth/login/send-code', { email });
}

export function loginWithCode(email: string, code: string): Promise<AuthResult> {
  return post<AuthResult>('/auth/login/otp', { email, code });
}

export function loginWithGoogle(idToken: string): Promise<AuthResult> {
  return post<AuthResult>('/auth/google', { idToken });
}

export async function sendRegisterCode(email: string): Promise<void> {
  await post<unknown>('/auth/register/send-code', { email });
}

/** Consent is part of every registration the page sends. */
export function registerAccount(request: RegistrationRequest): Promise<AuthResult> {
  const { email, code, password, confirmPassword } = request;
  return post<AuthResult>('/auth/register', { email, code, password, confirmPassword, acceptTerms: true });
}

export async function sendPasswordResetCode(email: string): Promise<void> {
  await post<unknown>('/auth/password-reset/send-code', { email });
}

export async function confirmPasswordReset(request: PasswordResetRequest): Promise<void> {
  const { email, code, newPassword } = request;
  await post<unknown>('/auth/password-reset/confirm', { email, code, newPassword });
}

export function exchangeImpersonationCode(code: string): Promise<AuthResult> {
  return post<AuthResult>('/auth/impersonate/exchange', { code });
}
