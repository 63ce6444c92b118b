// The authentication calls. Each posts one JSON body and answers the unwrapped payload;
// an ApiError reaches the caller unchanged, and a sign-in answer of another shape is one too, so
// no broken session is ever stored.
import * as v from 'valibot';
import { apiClient } from '../api/apiClient';
import { idText, optText, record, requestChecked, type Shape } from '../api/answerShape';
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

// A token and a user with an id (`id` or `_id`).
const AuthResultShape: Shape<AuthResult> = record({
  access_token: idText,
  user: v.pipe(
    record({ id: optText, _id: optText, email: optText, username: optText, role: optText, timeZone: optText, locale: optText }),
    v.check((user) => Boolean(user.id || user._id), 'the user has no id'),
  ),
});

async function post(path: string, body: object): Promise<void> {
  await apiClient.post(path, body);
}

function signIn(path: string, body: object): Promise<AuthResult> {
  return requestChecked(AuthResultShape, path, { method: 'post', body });
}

export function loginWithPassword(account: string, password: string): Promise<AuthResult> {
  return signIn('/auth/login', { account, password });
}

export async function sendLoginCode(email: string): Promise<void> {
  await post('/auth/login/send-code', { email });
}

export function loginWithCode(email: string, code: string): Promise<AuthResult> {
  return signIn('/auth/login/otp', { email, code });
}

export function loginWithGoogle(idToken: string): Promise<AuthResult> {
  return signIn('/auth/google', { idToken });
}

export async function sendRegisterCode(email: string): Promise<void> {
  await post('/auth/register/send-code', { email });
}

/** Consent is part of every registration the page sends. */
export function registerAccount(request: RegistrationRequest): Promise<AuthResult> {
  const { email, code, password, confirmPassword } = request;
  return signIn('/auth/register', { email, code, password, confirmPassword, acceptTerms: true });
}

export async function sendPasswordResetCode(email: string): Promise<void> {
  await post('/auth/password-reset/send-code', { email });
}

export async function confirmPasswordReset(request: PasswordResetRequest): Promise<void> {
  const { email, code, newPassword } = request;
  await post('/auth/password-reset/confirm', { email, code, newPassword });
}

export function exchangeImpersonationCode(code: string): Promise<AuthResult> {
  return signIn('/auth/impersonate/exchange', { code });
}
