// The stored sign-in record and the signed-in user.
import { normalizeLocale, type LocaleCode } from '../i18n/locales';
import { normalizeTimeZone } from '../time/timeZone';

export interface SessionUser {
  id: string;
  email: string;
  username: string;
  /** The service's role name; carried and stored, not read by the page. */
  role: string;
  /** An IANA zone, always normalised. */
  timeZone: string;
  locale: LocaleCode;
}

/** The stored record; fields in this order, `impersonation` only when true. */
export interface AuthSession {
  token: string;
  impersonation?: true;
  user: SessionUser;
}

/** The answer of the sign-in, registration and impersonation-exchange endpoints. */
export interface AuthResult {
  access_token: string;
  user: {
    id?: string;
    _id?: string;
    email?: string;
    username?: string;
    role?: string;
    timeZone?: string;
    locale?: string;
  };
}

/** Anything that may be turned into a `SessionUser`. */
export type SessionUserInput = Partial<Record<keyof SessionUser, unknown>>;

function text(value: unknown): string {
  return value === null || value === undefined ? '' : String(value);
}

export function normalizeSessionUser(user: SessionUserInput | null | undefined): SessionUser {
  const source = user ?? {};
  return {
    id: text(source.id),
    email: text(source.email),
    username: text(source.username),
    role: text(source.role),
    timeZone: normalizeTimeZone(source.timeZone),
    locale: normalizeLocale(source.locale),
  };
}

export function toSessionUser(result: AuthResult): SessionUser {
  const { id, _id, ...rest } = result.user ?? {};
  return normalizeSessionUser({ ...rest, id: id ? id : _id });
}

function filled(value: unknown): boolean {
  return typeof value === 'string' && value !== '';
}

/** The record of a stored JSON text, or null unless token, user id, e-mail and user name are all there. */
export function parseStoredSession(raw: unknown): AuthSession | null {
  if (typeof raw !== 'string') return null;
  let record: unknown;
  try {
    record = JSON.parse(raw);
  } catch {
    return null;
  }
  if (record === null || typeof record !== 'object') return null;
  const { token, user } = record as { token?: unknown; user?: unknown };
  if (!filled(token) || user === null || typeof user !== 'object') return null;
  const { id, email, username } = user as Record<string, unknown>;
  if (!filled(id) || !filled(email) || !filled(username)) return null;
  return record as AuthSession;
}

export function buildSessionRecord(token: string, user: SessionUser, impersonation: boolean): AuthSession {
  const { id, email, username, role, timeZone, locale } = user;
  return {
    token,
    ...(impersonation ? { impersonation: true as const } : {}),
    user: { id, email, username, role, timeZone, locale },
  };
}
