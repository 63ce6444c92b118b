import { translate } from '../i18n/i18n';

/** What a screen shows for a failed call: the error's message, else the screen's own text. */
export function failureText(error: unknown, fallbackKey: string): string {
  if (error instanceof Error && error.message.trim() !== '') return error.message;
  return translate(fallbackKey);
}

/** The HTTP status of a failed call, or 0. */
export function failureStatus(error: unknown): number {
  if (error === null || typeof error !== 'object' || !('status' in error)) return 0;
  const status = (error as { status: unknown }).status;
  return typeof status === 'number' ? status : 0;
}
