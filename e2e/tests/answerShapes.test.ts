// Every GET of the main pages, answered in a wrong shape (null, an object where a list belongs, a
// text, a list of nulls, records without ids, a page of such items): the page ends in its error or
// empty state once the answer is in, the navigation still leads to another page, no page error is
// raised, and once the answer is mended a reload shows the normal page. At 1280 and 390 px. Where
// the records give such an answer a meaning, the page follows it: a has-any answer that is empty
// or names nothing offers the onboarding, and an intelligence answer naming no monitor leaves the
// overview asking again under its skeleton.
//
// The cases run in a few signed-in pages side by side; each page has its own sign-in token and
// the stand-in reshapes only that token's answers. The table of cases and results lands in
// test-results/answer-shapes.json.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import type { Page } from 'playwright-core';
import { apiUrl, control, DEMO, pageUrl, screenshot, signInViaApi, useHarness } from '../harness/fixtures.ts';
import { ENV, LONGEST_TEST_MS, resultsDir } from '../harness/settings.ts';
import { WAIT_MS } from '../harness/waits.ts';

const harness = useHarness();

const BATTERY = '5eed00020000000000000001';
const SAMPLES_NOTE = '5eed00070000000000000004';
// Knob routes name the monitor itself: "/monitors/:id" would also match "/monitors/has-any".
const MONITOR = `/monitors/${BATTERY}`;
const WIDTHS = [1280, 390] as const;
const WORKERS = Math.max(1, Number(process.env.QUORVEL_E2E_SHAPE_WORKERS) || 4);
/** How long a page may take to reach its error, empty or normal state once its answer is in. */
const SETTLE_MS = WAIT_MS;

const NO_ID = { title: 'A record without its id' };
const SHAPES: Record<string, unknown> = {
  null: null,
  object: { unexpected: true },
  text: 'An answer of another kind',
  nulls: [null, null],
  'no ids': [NO_ID, NO_ID],
  'bad items': { items: [null, NO_ID], total: 2 },
};

/** Texts a page shows when its load failed; placeholders may stay beneath them. */
const FAILURE_TEXTS = ['The service sent an unexpected answer', 'Load failed'];

interface PageSpec {
  name: string;
  path: string;
  /** Waits for what the page shows when every answer is sound. */
  normal(page: Page): Promise<unknown>;
  /** The GETs the page makes, as the stand-in's knobs name them (ids written out). */
  routes: string[];
}

const heading = (page: Page, name: string) => page.getByRole('heading', { name, exact: true }).first().waitFor({ timeout: SETTLE_MS });
const shown = (page: Page, selector: string) => page.locator(selector).first().waitFor({ timeout: SETTLE_MS });

const PAGES: PageSpec[] = [
  {
    name: 'home',
    path: '/app/home',
    normal: (page) => page.getByRole('link', { name: /QuantaCell opens its solid-state pilot line/ }).first().waitFor({ timeout: SETTLE_MS }),
    // The frame's own calls are made on every page; the home board stands for all of them.
    routes: [
      'GET /app/init-config',
      'GET /monitors/has-any',
      'GET /notifications/unread-count',
      'GET /notifications',
      'GET /monitors',
      'GET /monitors/metrics-summary',
      'GET /users/me/home-feed',
      'GET /monitors/gate-tape',
    ],
  },
  {
    name: 'overview',
    path: `/app/monitors?monitor=${BATTERY}`,
    normal: (page) => shown(page, '[data-development-id]'),
    routes: ['GET /monitors', `GET ${MONITOR}/intelligence`, `GET ${MONITOR}/developments`, `GET ${MONITOR}/gate-decisions`],
  },
  {
    name: 'developments',
    path: `/app/monitors/${BATTERY}/developments`,
    normal: (page) => shown(page, '[data-development-id]'),
    routes: ['GET /monitors', `GET ${MONITOR}`, `GET ${MONITOR}/developments`],
  },
  {
    name: 'decisions',
    path: `/app/monitors/${BATTERY}/decisions`,
    normal: (page) => shown(page, '[data-testid="gate-decision"]'),
    routes: [`GET ${MONITOR}/gate-decisions`],
  },
  {
    name: 'evidence',
    path: `/app/monitors/${BATTERY}/evidence`,
    normal: (page) => shown(page, '[data-testid="evidence-row"]'),
    routes: [`GET ${MONITOR}/feed-items`],
  },
  {
    name: 'notifications',
    path: `/app/notifications?n=${SAMPLES_NOTE}`,
    normal: (page) => shown(page, `[data-notification-id="${SAMPLES_NOTE}"]`),
    routes: ['GET /notifications'],
  },
  {
    // The desktop shows it in the list's pane, a phone on its own page.
    name: 'notification',
    path: `/app/notifications/${SAMPLES_NOTE}`,
    normal: (page) => heading(page, 'QuantaCell ships first samples'),
    routes: [`GET /notifications/${SAMPLES_NOTE}`, 'GET /feed-items/:id'],
  },
  {
    name: 'manage',
    path: '/app/monitors/manage',
    normal: (page) => page.getByRole('link', { name: 'Solid-state battery supply chain', exact: true }).first().waitFor({ timeout: SETTLE_MS }),
    routes: ['GET /monitors', 'GET /monitors/official'],
  },
  {
    name: 'monitor settings',
    path: `/app/monitors/${BATTERY}/settings`,
    normal: (page) => heading(page, 'Solid-state battery supply chain'),
    routes: [`GET ${MONITOR}`],
  },
  {
    name: 'profile',
    path: '/app/me',
    normal: async (page) => {
      await page.locator('#profile-username').waitFor({ timeout: SETTLE_MS });
      await page.waitForFunction(() => (document.querySelector('#profile-username') as HTMLInputElement | null)?.value === 'Demo Analyst', null, { timeout: SETTLE_MS });
    },
    routes: ['GET /users/me'],
  },
];

interface Case {
  width: number;
  page: PageSpec;
  route: string;
  shape: string;
}

interface Outcome {
  width: number;
  page: string;
  route: string;
  shape: string;
  failure: string | null;
  ms: number;
}

/** The worker's page and the token whose answers the stand-in reshapes. */
interface Worker {
  page: Page;
  token: string;
  storage: Record<string, string>;
}

async function addKnob(body: object): Promise<number> {
  return (await control<{ data: { id: number } }>('knobs', body)).data.id;
}

async function removeKnob(id: number): Promise<void> {
  await fetch(`${process.env[ENV.serviceUrl]}/__control/knobs/${id}`, { method: 'DELETE' });
}

/** Whether a request URL is the call a knob route names (its query aside). */
function routeMatcher(route: string): (url: string) => boolean {
  const [method, pattern] = route.split(' ');
  const segments = pattern.split('/').filter(Boolean);
  const api = new URL(apiUrl('/')).pathname.replace(/\/$/, '');
  return (url) => {
    const actual = new URL(url).pathname.slice(api.length).split('/').filter(Boolean);
    return method === 'GET' && actual.length === segments.length && segments.every((s, i) => s.startsWith(':') || s === actual[i]);
  };
}

/**
 * What keeps the page from standing: "" once the root holds the frame with its navigation and
 * nothing shown says it is still loading, unless a failure text explains why its placeholders stay.
 * (Runs in the page: no named inner functions, which the test's compiler would wrap in helpers.)
 */
function pageUnsettled(failureTexts: string[]): string {
  const root = document.getElementById('root');
  if (!root || root.childElementCount === 0) return 'the window is blank';
  if (!document.querySelector('nav[aria-label="Primary navigation"]')) return 'no navigation';
  let waiting = '';
  for (const el of document.querySelectorAll('[aria-busy="true"]')) {
    const box = el.getBoundingClientRect();
    if (box.width > 0 && box.height > 0) waiting ||= `busy: ${el.outerHTML.slice(0, 100)}`;
  }
  let explained = false;
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const text = (node.textContent ?? '').trim();
    const loading = text === 'Loading…';
    const failure = failureTexts.some((failed) => text.includes(failed));
    if (!loading && !failure) continue;
    const box = node.parentElement?.getBoundingClientRect();
    if (!box || box.width === 0 || box.height === 0) continue;
    if (loading) waiting ||= 'Loading…';
    if (failure) explained = true;
  }
  return explained ? '' : waiting;
}

let failedShots = 0;

async function settle(page: Page, what: string): Promise<void> {
  try {
    await page.waitForFunction(`!(${pageUnsettled.toString()})(${JSON.stringify(FAILURE_TEXTS)})`, null, { timeout: SETTLE_MS, polling: 100 });
  } catch {
    const state = await page.evaluate(pageUnsettled, FAILURE_TEXTS).catch((error: Error) => error.message);
    await screenshot(page, `answer-shape-failed-${++failedShots}`);
    throw new Error(`${what}: ${state} after ${SETTLE_MS / 1000} s (answer-shape-failed-${failedShots}.png)`);
  }
}

function newErrors(page: Page, before: number): string[] {
  return harness.pageErrors(page).slice(before).map((error) => error.message);
}

const isRecord = (data: unknown) => data !== null && typeof data === 'object' && !Array.isArray(data);

/**
 * A has-any answer of any shape but a record whose `hasMonitors` is true reads as "no monitors", as
 * the records say, and the landing then offers the official catalogue: that page is where every
 * reshaped has-any case ends.
 */
function leadsToOnboarding(item: Case): boolean {
  return item.route === 'GET /monitors/has-any';
}

/**
 * An intelligence answer that is an object naming no monitor belongs to no shown monitor: the
 * overview takes no notice of it and asks again later, under its skeleton and without an error.
 */
function overviewKeepsAsking(item: Case): boolean {
  return item.route === `GET ${MONITOR}/intelligence` && isRecord(SHAPES[item.shape]);
}

/** The overview's skeleton stays, and no failure is shown, a second after the answer. */
async function waitsQuietly(page: Page): Promise<string | null> {
  await page.locator('[aria-busy="true"]').first().waitFor({ timeout: SETTLE_MS });
  await page.waitForTimeout(1_000);
  const failure = await page.evaluate((texts) => texts.find((text) => document.body.innerText.includes(text)) ?? null, FAILURE_TEXTS);
  return failure ? `the overview shows "${failure}"` : null;
}

/** Loads the page with the reshaped answer: why it failed, or null. */
async function withBadAnswer(page: Page, item: Case, errorsBefore: number): Promise<string | null> {
  const matches = routeMatcher(item.route);
  const reshaped = page.waitForResponse((response) => matches(response.url()), { timeout: WAIT_MS }).catch(() => null);
  await page.goto(pageUrl(item.page.path));
  if (!(await reshaped)) return `${item.route} was not requested`;
  if (leadsToOnboarding(item)) {
    await page.waitForURL((url) => url.pathname === '/app/official-onboarding', { timeout: SETTLE_MS });
    await page.getByRole('button', { name: 'Skip', exact: true }).waitFor({ timeout: SETTLE_MS });
    const errors = newErrors(page, errorsBefore);
    return errors.length > 0 ? `page error: ${errors[0]}` : null;
  }
  if (overviewKeepsAsking(item)) {
    const failure = await waitsQuietly(page);
    if (failure) return failure;
  } else {
    await settle(page, 'with the bad answer');
  }
  let errors = newErrors(page, errorsBefore);
  if (errors.length > 0) return `page error: ${errors[0]}`;

  const target = item.page.path === '/app/me' ? { label: 'Home', path: '/app/home' } : { label: 'Settings', path: '/app/me' };
  try {
    await page.getByRole('navigation', { name: 'Primary navigation' }).getByRole('link', { name: target.label, exact: true }).click();
    await page.waitForURL((url) => url.pathname === target.path);
  } catch (error) {
    const shot = `answer-shape-failed-${++failedShots}`;
    await screenshot(page, shot);
    return `the navigation did not reach ${target.path}: ${(error as Error).message.split('\n')[0]} (${shot}.png)`;
  }
  await settle(page, `after moving to ${target.path}`);
  errors = newErrors(page, errorsBefore);
  return errors.length > 0 ? `page error: ${errors[0]}` : null;
}

async function runCase(worker: Worker, item: Case): Promise<string | null> {
  const { page } = worker;
  const errorsBefore = harness.pageErrors(page).length;
  const size = item.width === 390 ? { width: 390, height: 844 } : { width: 1280, height: 800 };
  if (page.viewportSize()?.width !== size.width) await page.setViewportSize(size);
  // Every case starts from the storage the signed-in page had, so one case's leftovers stay its own.
  await page.evaluate((entries) => {
    localStorage.clear();
    for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
  }, worker.storage);

  const knob = await addKnob({ route: item.route, data: SHAPES[item.shape], token: worker.token });
  let failure: string | null;
  try {
    failure = await withBadAnswer(page, item, errorsBefore);
  } catch (error) {
    failure = (error as Error).message.split('\n')[0];
  } finally {
    await removeKnob(knob);
  }
  if (failure) return failure;

  await page.goto(pageUrl(item.page.path));
  try {
    await item.page.normal(page);
  } catch {
    return 'a reload with sound answers did not show the normal page';
  }
  const errors = newErrors(page, errorsBefore);
  return errors.length > 0 ? `page error after the reload: ${errors[0]}` : null;
}

async function startWorker(): Promise<Worker> {
  const auth = await signInViaApi(DEMO.email, DEMO.password);
  const page = await harness.newPage({ session: auth });
  await page.goto(pageUrl('/app/home'));
  await PAGES[0].normal(page);
  const storage = await page.evaluate(() => ({ ...localStorage }));
  return { page, token: auth.access_token, storage };
}

/** The table of the run: one row per page and call, one column per shape, failures per width. */
function summary(outcomes: Outcome[]): string {
  const shapes = Object.keys(SHAPES);
  const rows = new Map<string, Outcome[]>();
  for (const outcome of outcomes) {
    const key = `${outcome.page}: ${outcome.route.replaceAll(BATTERY, ':id').replaceAll(SAMPLES_NOTE, ':id')}`;
    rows.set(key, [...(rows.get(key) ?? []), outcome]);
  }
  const cell = (list: Outcome[], shape: string) =>
    WIDTHS.map((width) => (list.find((o) => o.shape === shape && o.width === width)?.failure ? 'x' : '.')).join('');
  const lines = [`${'page: call'.padEnd(54)} ${shapes.map((s) => s.padEnd(9)).join(' ')}   (. passed, x failed; 1280 then 390)`];
  for (const [key, list] of rows) lines.push(`${key.padEnd(54)} ${shapes.map((s) => cell(list, s).padEnd(9)).join(' ')}`);
  const failed = outcomes.filter((o) => o.failure).length;
  lines.push(`${outcomes.length} cases (${rows.size} calls × ${shapes.length} shapes × ${WIDTHS.length} widths), ${failed} failed`);
  return lines.join('\n');
}

test('no answer of the wrong shape blanks a page or leaves it loading', { timeout: LONGEST_TEST_MS }, async () => {
  const cases: Case[] = [];
  for (const page of PAGES) {
    for (const route of page.routes) {
      for (const shape of Object.keys(SHAPES)) {
        for (const width of WIDTHS) cases.push({ width, page, route, shape });
      }
    }
  }
  const workers = await Promise.all(Array.from({ length: WORKERS }, () => startWorker()));
  const outcomes: Outcome[] = new Array(cases.length);
  let next = 0;
  await Promise.all(
    workers.map(async (worker) => {
      while (next < cases.length) {
        const index = next++;
        const item = cases[index];
        const started = Date.now();
        const failure = await runCase(worker, item);
        outcomes[index] = { width: item.width, page: item.page.name, route: item.route, shape: item.shape, failure, ms: Date.now() - started };
      }
    }),
  );

  writeFileSync(path.join(resultsDir, 'answer-shapes.json'), `${JSON.stringify(outcomes, null, 2)}\n`);
  console.log(summary(outcomes));
  const failures = outcomes.filter((o) => o.failure).map((o) => `${o.width} ${o.page} ${o.route} ${o.shape}: ${o.failure}`);
  assert.deepEqual(failures, []);
});
