// The service's response envelope and the page's one error type for REST calls.
import { translate } from '../i18n/i18n';

/** The JSON body of the service's answers. */
export interface ApiEnvelope<T = unknown> {
  /** 200 for success; any other value is a failure. */
  code?: unknown;
  message?: unknown;
  data?: T;
}

export class ApiError extends Error {
  /** The HTTP status, or the envelope's code when that decided the failure; 0 without a response. */
  readonly status: number;

  constructor(message: string, status: number) {
    super(message);
    this.name = 'ApiError';
    this.status = status;
  }
}

/** Whether a text is a web server's page rather than the API's JSON. */
export function isHtmlPage(text: string): boolean {
  const head = text.trimStart().slice(0, 32).toLowerCase();
  return head.startsWith('<!doctype') || head.startsWith('<html');
}

/** A service message (text, list of texts, or an object carrying its own message) as one text. */
export function apiErrorMessage(value: unknown): string {
  if (typeof value === 'string') return value;
  // Validation messages arrive as a list; they are joined with a full-width semicolon.
  if (Array.isArray(value)) return value.map((item) => String(item)).join('；');
  if (value !== null && typeof value === 'object' && 'message' in value) {
    return apiErrorMessage((value as { message: unknown }).message);
  }
  return translate('http.requestFailed');
}

/**
 * Parses a raw body: an empty text is null, other text must be JSON. A web page or
 * other text fails with an ApiError of the given status.
 */
export function parseApiBody(status: number, body: unknown): unknown {
  if (typeof body !== 'string') return body;
  if (body === '') return null;
  try {
    return JSON.parse(body) as unknown;
  } catch {
    throw new ApiError(isHtmlPage(body) ? translate('http.unexpectedHtml') : body, status);
  }
}

function isObject(value: unknown): value is Record<string, unknown> {
  return value !== null && typeof value === 'object';
}

/** Fails when the body is an envelope whose code is not exactly the number 200. */
export function assertEnvelopeSuccess(status: number, parsed: unknown): void {
  if (!isObject(parsed) || !('code' in parsed) || parsed.code === 200) return;
  const code = Number(parsed.code);
  throw new ApiError(apiErrorMessage(parsed.message), Number.isFinite(code) && code !== 0 ? code : status);
}

/** The payload of a body: `data` of an envelope, or the body as a whole. */
export function unwrapApiBody(status: number, body: unknown): unknown {
  const parsed = parseApiBody(status, body);
  if (!isObject(parsed)) return parsed;
  assertEnvelopeSuccess(status, parsed);
  return 'data' in parsed ? parsed.data : parsed;
}

/** The error of a call that ended with an error status and a body (even an empty one). */
export function apiErrorFromBody(status: number, body: unknown): ApiError {
  try {
    const parsed = parseApiBody(status, body);
    assertEnvelopeSuccess(status, parsed);
    // An empty body stays an empty text rather than the generic failure text.
    return new ApiError(apiErrorMessage(parsed === null && body === '' ? '' : parsed), status);
  } catch (error) {
    if (error instanceof ApiError) return error;
    throw error;
  }
}
