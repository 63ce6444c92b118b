// The page's one client for the service's REST API. It adds the sign-in token and the
// user's language and zone to every request, unwraps the response envelope and turns
// every failure into an ApiError. No time-out, no retries.
import axios, { AxiosHeaders, type AxiosError, type AxiosResponse, type InternalAxiosRequestConfig } from 'axios';
import { translate } from '../i18n/i18n';
import { detectLocale } from '../i18n/locales';
import { useSessionStore } from '../session/useSessionStore';
import { getBrowserTimeZone } from '../time/timeZone';
import { API_BASE_URL } from './apiBaseUrl';
import { ApiError, apiErrorFromBody, unwrapApiBody } from './apiEnvelope';
import { handleUnauthorized } from './unauthorized';

declare module 'axios' {
  interface InternalAxiosRequestConfig {
    /** The token the request was sent with, so a late 401 can tell whose session it ends. */
    sessionToken?: string | null;
  }
}

export const apiClient = axios.create({
  baseURL: API_BASE_URL,
  headers: { Accept: 'application/json' },
  // The body is kept as text and parsed here, so the envelope rules see exactly what arrived.
  responseType: 'text',
  transformResponse: [(data: unknown) => data],
});

function hasBody(data: unknown): boolean {
  return data !== undefined && data !== null && data !== '' && !(data instanceof FormData);
}

function prepareRequest(config: InternalAxiosRequestConfig): InternalAxiosRequestConfig {
  const headers = AxiosHeaders.from(config.headers);
  // Everything is read now, so a sign-in, sign-out or language change applies to the next request.
  const token = useSessionStore.getState().token;
  config.sessionToken = token;
  if (token) headers.set('Authorization', `Bearer ${token}`);
  const locale = detectLocale();
  headers.set('Accept-Language', locale);
  headers.set('x-lang', locale);
  headers.set('x-time-zone', getBrowserTimeZone());
  if (hasBody(config.data) && !headers.has('Content-Type')) headers.set('Content-Type', 'application/json');
  config.headers = headers;
  return config;
}

function unwrapResponse(response: AxiosResponse): AxiosResponse {
  response.data = unwrapApiBody(response.status, response.data);
  return response;
}

function failRequest(error: unknown): Promise<never> {
  if (error instanceof ApiError) return Promise.reject(error);
  const failure = error as Partial<AxiosError>;
  const response = failure.response;
  const status = response?.status ?? 0;
  if (status === 401) void handleUnauthorized(failure.config?.sessionToken ?? null);
  if (response && response.data !== undefined && response.data !== null) {
    return Promise.reject(apiErrorFromBody(status, response.data));
  }
  const message = typeof failure.message === 'string' && failure.message ? failure.message : translate('http.networkError');
  return Promise.reject(new ApiError(message, status));
}

apiClient.interceptors.request.use(prepareRequest);
apiClient.interceptors.response.use(unwrapResponse, failRequest);
