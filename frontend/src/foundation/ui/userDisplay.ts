/** The two fields of a user that names and initials are made from. */
export interface UserNameFields {
  username?: string | null;
  email?: string | null;
}

const FALLBACK_DISPLAY_NAME = '用户';
const ALL_DIGITS = /^[0-9]+$/;
const LETTER_OR_NUMBER = /^[\p{L}\p{N}]$/u;

// Whole code points, so a character outside the basic plane is never cut in half.
function codePoints(text: string): string[] {
  return Array.from(text);
}

function emailLocalPart(email: string | null | undefined): string {
  const trimmed = (email ?? '').trim();
  const at = trimmed.indexOf('@');
  return at === -1 ? trimmed : trimmed.slice(0, at);
}

export function userDisplayName(user: UserNameFields): string {
  const username = (user.username ?? '').trim();
  if (username) return username;
  const local = emailLocalPart(user.email);
  return local || FALLBACK_DISPLAY_NAME;
}

export function userInitials(user: UserNameFields): string {
  const username = (user.username ?? '').trim();
  if (username) {
    if (ALL_DIGITS.test(username)) return username.slice(-2);
    const kept = codePoints(username).filter((ch) => LETTER_OR_NUMBER.test(ch));
    if (kept.length > 0) return kept.slice(0, 2).join('').toUpperCase();
  }
  const local = emailLocalPart(user.email);
  if (!local) return 'U';
  if (local.length >= 2 && ALL_DIGITS.test(local)) return local.slice(-2);
  return codePoints(local).slice(0, 2).join('').toUpperCase();
}
