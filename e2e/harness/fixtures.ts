// What the test files use: a page in the shared chromium, the stand-in service's REST and
// control API, a session put into the page, screenshots.
//
//   const harness = useHarness();   // once per file, at the top: registers the hooks
//   test('...', async () => {
//     const page = await harness.newPage({ session: await signInViaApi(DEMO.email, DEMO.password) });
//     await page.goto(pageUrl('/app/home'));
//   });
import { after, afterEach, before, beforeEach } from 'node:test';
import path from 'node:path';
import { chromium, type Browser, type BrowserContext, type Page, type Request } from 'playwright-core';
import {
  buildSessionRecord,
  toSessionUser,
  type AuthResult,
  type AuthSession,
} from '../../frontend/src/foundation/session/authSession.ts';
import { ENV, resultsDir } from './settings.ts';
import { poll, WAIT_MS } from './waits.ts';

export type { AuthResult, AuthSession };

/** The seed's demo account. */
export const DEMO = { email: 'demo@quorvel.test', password: 'quorvel-demo', username: 'Demo Analyst' } as const;

/** Local storage key of the page's session record. */
export const SESSION_STORAGE_KEY = 'quorvel_auth';

/** What a new page is, unless a test says otherwise. */
export const PAGE_DEFAULTS = {
  viewport: { width: 1280, height: 800 },
  locale: 'en-US',
  timezoneId: 'Asia/Shanghai',
} as const;

function fromRunner(name: string): string {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set: run the end-to-end tests through scripts/e2e.sh`);
  return value;
}

/** An address of the built page, e.g. pageUrl('/app/home'). */
export function pageUrl(pathname = '/'): string {
  return new URL(pathname, fromRunner(ENV.pageUrl)).href;
}

/** An address of the stand-in's REST API, e.g. apiUrl('/users/me'). */
export function apiUrl(pathname = ''): string {
  return `${fromRunner(ENV.serviceUrl)}/api${pathname}`;
}

interface Envelope<T> {
  code: number;
  message: unknown;
  data: T;
}

async function postJson(url: string, body: unknown): Promise<{ status: number; body: unknown }> {
  const response = await fetch(url, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', Accept: 'application/json' },
    body: JSON.stringify(body ?? {}),
  });
  const text = await response.text();
  let parsed: unknown = text;
  try {
    parsed = text ? JSON.parse(text) : null;
  } catch {
    // kept as text
  }
  return { status: response.status, body: parsed };
}

/** A call of the stand-in's control API (reset, knobs, revoke, emit, ...); throws unless it answers 2xx. */
export async function control<T = unknown>(name: string, body?: unknown): Promise<T> {
  const { status, body: answer } = await postJson(`${fromRunner(ENV.serviceUrl)}/__control/${name}`, body);
  if (status < 200 || status >= 300) throw new Error(`POST /__control/${name} answered ${status}: ${JSON.stringify(answer)}`);
  return answer as T;
}

/** A read of the stand-in's control API (e.g. 'realtime/connections'), its envelope's data. */
export async function controlRead<T = unknown>(name: string, query: Record<string, string> = {}): Promise<T> {
  const search = new URLSearchParams(query).toString();
  const response = await fetch(`${fromRunner(ENV.serviceUrl)}/__control/${name}${search ? `?${search}` : ''}`);
  if (!response.ok) throw new Error(`GET /__control/${name} answered ${response.status}`);
  return ((await response.json()) as Envelope<T>).data;
}

/** Adds a knob (`{route, hold?, delayMs?, failStatus?, times?, ...}`) to the stand-in; answers its id. */
export async function addKnob(knob: Record<string, unknown>): Promise<number> {
  return (await control<{ data: { id: number } }>('knobs', knob)).data.id;
}

/** Waits until the page's realtime connection, signed in with `token`, is open at the stand-in. */
export async function realtimeConnected(token: string): Promise<void> {
  const { held } = await poll(() => controlRead<unknown[]>('realtime/connections', { token }), (connections) => connections.length === 1);
  if (!held) throw new Error('the page never connected to the realtime channel');
}

/** The codes the stand-in "mailed" to an address, newest first. */
export async function mailedCodes(email: string, purpose?: string): Promise<{ codes: unknown[]; last: string | null }> {
  const query = new URLSearchParams({ email, ...(purpose ? { purpose } : {}) });
  const response = await fetch(`${fromRunner(ENV.serviceUrl)}/__control/codes?${query}`);
  if (!response.ok) throw new Error(`GET /__control/codes answered ${response.status}`);
  return (await response.json()) as { codes: unknown[]; last: string | null };
}

/** Signs in with a password through the REST API, as the sign-in page does. */
export async function signInViaApi(email: string, password: string): Promise<AuthResult> {
  const { status, body } = await postJson(apiUrl('/auth/login'), { account: email, password });
  const envelope = body as Envelope<AuthResult> | null;
  if (status !== 200 || envelope?.code !== 200 || !envelope.data?.access_token) {
    throw new Error(`sign-in of ${email} answered ${status}: ${JSON.stringify(body)}`);
  }
  return envelope.data;
}

/** The id of the signed-in user's monitor with this title, read from the service as the page would. */
export async function monitorIdByTitle(auth: AuthResult, title: string): Promise<string> {
  const response = await fetch(apiUrl('/monitors'), { headers: { Authorization: `Bearer ${auth.access_token}` } });
  const monitors = ((await response.json()) as Envelope<Array<{ id: string; title: string }>>).data;
  const found = monitors.find((monitor) => monitor.title === title);
  if (!found) throw new Error(`no monitor titled ${title}`);
  return found.id;
}

/** The record the page stores after a sign-in that answered `auth`. */
export function sessionRecordOf(auth: AuthResult, impersonation = false): AuthSession {
  return buildSessionRecord(auth.access_token, toSessionUser(auth), impersonation);
}

function isRecord(value: AuthResult | AuthSession): value is AuthSession {
  return 'token' in value;
}

/** Puts a session into an open page's local storage (the page must be on the page's origin). */
export async function putSession(page: Page, session: AuthResult | AuthSession): Promise<void> {
  const record = isRecord(session) ? session : sessionRecordOf(session);
  if (new URL(page.url()).origin !== new URL(pageUrl()).origin) {
    throw new Error(`putSession: the page is at ${page.url()}, not on ${pageUrl()}`);
  }
  await page.evaluate(([key, value]) => window.localStorage.setItem(key, value), [SESSION_STORAGE_KEY, JSON.stringify(record)]);
}

/** The page's stored session record, parsed, or null. */
export async function readStoredSession(page: Page): Promise<unknown> {
  const raw = await page.evaluate((key) => window.localStorage.getItem(key), SESSION_STORAGE_KEY);
  return raw === null ? null : JSON.parse(raw);
}

/**
 * Saves a screenshot of the full page (or, with `window`, of what the window shows) as
 * e2e/test-results/<name>.png and answers its path.
 */
export async function screenshot(page: Page, name: string, { window = false } = {}): Promise<string> {
  const file = path.join(resultsDir, `${name.replace(/[^\w.-]+/g, '-')}.png`);
  await page.screenshot({ path: file, fullPage: !window });
  return file;
}

export interface ServiceRequest {
  method: string;
  /** The path below "/api", with the query. */
  path: string;
  headers: Record<string, string>;
}

export interface NewPageOptions {
  viewport?: { width: number; height: number };
  /** A session the page finds in local storage from its first load on, as after an earlier sign-in. */
  session?: AuthResult | AuthSession;
  locale?: string;
  timezoneId?: string;
}

interface PageWatch {
  errors: Error[];
  requests: Request[];
}

function isLoopback(url: URL): boolean {
  return url.hostname === '127.0.0.1' || url.hostname === 'localhost' || url.protocol === 'data:' || url.protocol === 'blob:';
}

export interface Harness {
  /** A page in a fresh browser context (its own storage), closed after the test. */
  newPage(options?: NewPageOptions): Promise<Page>;
  /** Uncaught errors the page threw so far. */
  pageErrors(page: Page): Error[];
  /** The requests the page sent to the service's REST API so far (preflights left out). */
  serviceRequests(page: Page): Promise<ServiceRequest[]>;
}

/**
 * Registers this file's hooks: connects to the run's chromium, resets the stand-in service
 * before each test and closes the test's pages after it. Call it once per file.
 */
export function useHarness(): Harness {
  let browser: Browser | undefined;
  const contexts: BrowserContext[] = [];
  const watches = new WeakMap<Page, PageWatch>();

  before(async () => {
    browser = await chromium.connect(fromRunner(ENV.browserEndpoint));
  });
  beforeEach(async () => {
    await control('reset');
  });
  afterEach(async () => {
    await Promise.all(contexts.splice(0).map((context) => context.close()));
  });
  after(async () => {
    await browser?.close();
  });

  function watchOf(page: Page): PageWatch {
    const watch = watches.get(page);
    if (!watch) throw new Error('not a page of newPage()');
    return watch;
  }

  return {
    async newPage(options = {}) {
      if (!browser) throw new Error('newPage() is for tests; the browser connects in the before hook');
      const origin = new URL(pageUrl()).origin;
      const session = options.session;
      const context = await browser.newContext({
        viewport: options.viewport ?? PAGE_DEFAULTS.viewport,
        locale: options.locale ?? PAGE_DEFAULTS.locale,
        timezoneId: options.timezoneId ?? PAGE_DEFAULTS.timezoneId,
        serviceWorkers: 'block',
        storageState: session
          ? {
              cookies: [],
              origins: [
                {
                  origin,
                  localStorage: [
                    {
                      name: SESSION_STORAGE_KEY,
                      value: JSON.stringify(isRecord(session) ? session : sessionRecordOf(session)),
                    },
                  ],
                },
              ],
            }
          : undefined,
      });
      contexts.push(context);
      context.setDefaultTimeout(WAIT_MS);
      // Nothing leaves the machine (web fonts and the like fail at once instead of waiting).
      await context.route((url) => !isLoopback(url), (route) => route.abort('internetdisconnected'));
      const page = await context.newPage();
      const watch: PageWatch = { errors: [], requests: [] };
      watches.set(page, watch);
      const api = apiUrl('/');
      page.on('pageerror', (error) => watch.errors.push(error));
      page.on('request', (request) => {
        if (request.url().startsWith(api) && request.method() !== 'OPTIONS') watch.requests.push(request);
      });
      return page;
    },

    pageErrors(page) {
      return [...watchOf(page).errors];
    },

    async serviceRequests(page) {
      const prefix = apiUrl();
      return Promise.all(
        watchOf(page).requests.map(async (request) => ({
          method: request.method(),
          path: request.url().slice(prefix.length),
          headers: await request.allHeaders(),
        })),
      );
    },
  };
}
