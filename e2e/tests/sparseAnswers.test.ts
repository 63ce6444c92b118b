// The main pages walked under the stand-in's sparse answers (every field a record may lack left
// out) and under its normal ones, at 1280 and 390 px: home, the workspace list and overview with
// a feedback report, the three intelligence tabs, a development's drawer, the reader, the
// notification list and a notification, the manage page, a monitor's settings and the profile.
// Each page settles with no error line, no "unexpected answer", nothing busy and no answer the
// page refused, and lists every item the answers carry. A newcomer is offered the onboarding;
// under sparse answers so is anyone who has not skipped it, since an empty has-any answer means
// no monitors.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import type { Page } from 'playwright-core';
import { apiUrl, control, DEMO, pageUrl, screenshot, signInViaApi, useHarness } from '../harness/fixtures.ts';
import { eventuallyEqual, settledOrWhy, WAIT_MS } from '../harness/waits.ts';

const harness = useHarness();

const BATTERY = '5eed00020000000000000001';
const NEWCOMER = { email: 'newcomer@quorvel.test', password: 'quorvel-newcomer' } as const;
const MODES = ['normal', 'sparse'] as const;
type Mode = (typeof MODES)[number];
const SIZES = [
  { width: 1280, height: 800 },
  { width: 390, height: 844 },
] as const;
/** Texts of a load that failed or an answer that was refused. */
const FAILURE_TEXTS = ['The service sent an unexpected answer', 'Load failed', 'Could not load this article.', 'Failed to load monitor details', 'Invalid monitor ID'];

interface Walker {
  page: Page;
  mode: Mode;
  width: number;
  /** The answer's data to a call with the walker's token, sparse when the walk is. */
  answer<T>(path: string): Promise<T>;
  /** Warnings of the page's API calls: refused answers and list entries left out. */
  apiWarnings: string[];
}

async function startWalk(mode: Mode, size: { width: number; height: number }, account: { email: string; password: string }): Promise<Walker> {
  const auth = await signInViaApi(account.email, account.password);
  if (mode === 'sparse') await control('sparse', { token: auth.access_token });
  const page = await harness.newPage({ viewport: size, session: auth });
  const apiWarnings: string[] = [];
  page.on('console', (message) => {
    if (message.text().startsWith('[api]')) apiWarnings.push(message.text());
  });
  const answer = async <T>(path: string): Promise<T> => {
    const response = await fetch(apiUrl(path), { headers: { Authorization: `Bearer ${auth.access_token}`, Accept: 'application/json' } });
    return ((await response.json()) as { data: T }).data;
  };
  return { page, mode, width: size.width, answer, apiWarnings };
}

/** Visible error lines and failure texts. (Runs in the page: no named inner functions.) */
function failuresShown(failureTexts: string[]): string[] {
  const found: string[] = [];
  for (const el of document.querySelectorAll('[role="alert"]')) {
    const box = el.getBoundingClientRect();
    const text = (el.textContent ?? '').trim();
    if (box.width > 0 && box.height > 0 && text) found.push(`alert: ${text.slice(0, 120)}`);
  }
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const text = (node.textContent ?? '').trim();
    const box = node.parentElement?.getBoundingClientRect();
    if (box && box.width > 0 && box.height > 0 && failureTexts.some((failure) => text.includes(failure))) found.push(text.slice(0, 120));
  }
  return found;
}

let shots = 0;

/** Waits until the page has settled, then finds no failure shown, no page error and no refused answer. */
async function settled(walk: Walker, what: string): Promise<void> {
  const where = `${walk.mode} ${walk.width}: ${what}`;
  const state = await settledOrWhy(walk.page);
  if (state) throw new Error(`${where}: ${state} after ${WAIT_MS / 1000} s (${await shot(walk, what)})`);
  const failures = await walk.page.evaluate(failuresShown, FAILURE_TEXTS);
  assert.deepEqual(failures, [], `${where} shows a failure (${failures.length > 0 ? await shot(walk, what) : ''})`);
  assert.deepEqual(harness.pageErrors(walk.page).map((error) => error.message), [], `${where}: page errors`);
  assert.deepEqual(walk.apiWarnings, [], `${where}: answers refused or left out`);
}

async function shot(walk: Walker, what: string): Promise<string> {
  const name = `sparse-walk-${walk.mode}-${walk.width}-${++shots}-${what}`;
  await screenshot(walk.page, name);
  return `${name}.png`;
}

async function visit(walk: Walker, path: string, what: string): Promise<void> {
  await walk.page.goto(pageUrl(path));
  await settled(walk, what);
}

async function count(walk: Walker, selector: string): Promise<number> {
  return walk.page.locator(selector).count();
}

interface Page1<T> {
  items: T[];
}
interface Identified {
  id: string;
  developmentId?: string | null;
  createStatus?: string;
}

/** The demo's walk begins at home; under sparse answers the landing first offers the onboarding, which the user skips. */
async function enter(walk: Walker): Promise<void> {
  await walk.page.goto(pageUrl('/app/home'));
  if (walk.mode === 'sparse') {
    await walk.page.waitForURL((url) => url.pathname === '/app/official-onboarding');
    await walk.page.getByRole('button', { name: 'Skip', exact: true }).click();
    await walk.page.waitForURL((url) => url.pathname === '/app/monitors');
    await walk.page.goto(pageUrl('/app/home'));
  }
  await walk.page.getByRole('navigation', { name: 'Primary navigation' }).waitFor();
  assert.equal(new URL(walk.page.url()).pathname, '/app/home', `${walk.mode} ${walk.width}: the landing stays home`);
}

async function walkMainPages(walk: Walker): Promise<void> {
  const { page } = walk;
  await enter(walk);
  await settled(walk, 'home');
  const feed = await walk.answer<Page1<Identified>>('/users/me/home-feed?recentHours=24');
  assert.equal(await count(walk, 'li[data-development-id]'), feed.items.length, 'home lists the feed');

  // The workspace list (a switcher on a phone) and the overview.
  await visit(walk, `/app/monitors?monitor=${BATTERY}`, 'overview');
  const rows = (await walk.answer<Identified[]>('/monitors?recentHours=168')).filter((row) => row.createStatus !== 'failed');
  if (walk.width >= 768) {
    assert.equal(await page.getByRole('listbox', { name: 'Topics' }).getByRole('option').count(), rows.length, 'the list holds the monitors');
  } else {
    await page.locator('button[aria-haspopup="listbox"]').first().click();
    assert.equal(await page.getByRole('listbox').getByRole('option').count(), rows.length, 'the switcher holds the monitors');
    await page.keyboard.press('Escape');
  }
  const overviewDevelopments = await walk.answer<Page1<Identified>>(`/monitors/${BATTERY}/developments?recentHours=2160&pageSize=50`);
  assert.equal(await count(walk, '[data-development-id]'), overviewDevelopments.items.length, 'the overview lists the developments');

  // A feedback report: the answer (empty under sparse answers) is its success.
  await page.getByRole('navigation', { name: 'Monitor intel links' }).getByRole('button', { name: 'Feedback' }).click();
  const dialog = page.getByRole('dialog', { name: 'Report monitor issue' });
  await dialog.getByRole('button', { name: 'Submit feedback' }).click();
  await dialog.waitFor({ state: 'detached' });
  await page.getByText('Got it. We’ll use this to improve matching and sources. Thank you.').waitFor();
  await settled(walk, 'overview after feedback');

  // The three tabs, a development's drawer and the reader.
  await visit(walk, `/app/monitors/${BATTERY}/developments`, 'developments');
  const developments = await walk.answer<Page1<Identified>>(`/monitors/${BATTERY}/developments?page=1&pageSize=30&recentHours=2160`);
  assert.equal(await count(walk, '[data-development-id]'), developments.items.length, 'the tab lists the developments');
  await page.locator('[data-development-id] button').first().click();
  const drawer = page.getByRole('dialog').first();
  await drawer.waitFor();
  await settled(walk, 'development drawer');
  await page.keyboard.press('Escape');
  await drawer.waitFor({ state: 'detached' });

  await visit(walk, `/app/monitors/${BATTERY}/decisions`, 'decisions');
  const decisions = await walk.answer<Page1<Identified>>(`/monitors/${BATTERY}/gate-decisions?page=1&pageSize=30&recentHours=2160`);
  assert.equal(await count(walk, '[data-testid="gate-decision"]'), decisions.items.length, 'the tab lists the decisions');

  await visit(walk, `/app/monitors/${BATTERY}/evidence`, 'evidence');
  const evidence = await walk.answer<Page1<Identified>>(`/monitors/${BATTERY}/feed-items?page=1&pageSize=30&recentHours=2160`);
  assert.equal(await count(walk, '[data-testid="evidence-row"]'), evidence.items.length, 'the tab lists the evidence');
  await page.locator('[data-testid="evidence-row"] > button').first().click();
  const reader = page.getByRole('dialog', { name: 'Read article' });
  await reader.waitFor();
  await settled(walk, 'reader');
  await page.keyboard.press('Escape');

  // The notifications, one thread per development, and one of them.
  await visit(walk, '/app/notifications', 'notifications');
  const notes = await walk.answer<Page1<Identified>>('/notifications?page=1&pageSize=50');
  const threads = new Set(notes.items.map((item) => item.developmentId?.trim() || `n:${item.id}`));
  assert.equal(await count(walk, '[data-notification-id]'), threads.size, 'the list holds every thread');
  await visit(walk, `/app/notifications/${notes.items[0].id}`, 'notification');

  // The manage page with its catalogue, a monitor's settings and the profile.
  await visit(walk, '/app/monitors/manage', 'manage');
  const managed = await walk.answer<Identified[]>('/monitors?recentHours=2160');
  assert.equal(await count(walk, 'li[data-monitor-id]'), managed.length, 'the manage page lists every monitor');
  const catalogue = await walk.answer<Identified[]>('/monitors/official');
  assert.equal(await page.getByRole('region', { name: 'Hot topics' }).getByRole('listitem').count(), Math.min(8, catalogue.length), 'the catalogue');

  await visit(walk, `/app/monitors/${BATTERY}/settings`, 'monitor settings');
  await page.getByRole('heading', { name: 'Solid-state battery supply chain' }).first().waitFor();
  await visit(walk, '/app/me', 'profile');
  await page.locator('#profile-username').waitFor();
  await shot(walk, 'end');
}

for (const mode of MODES) {
  for (const size of SIZES) {
    test(`${mode} answers at ${size.width} px: every main page shows what it is given and settles`, { timeout: 180_000 }, async () => {
      await walkMainPages(await startWalk(mode, size, DEMO));
    });

    test(`${mode} answers at ${size.width} px: a newcomer is offered the onboarding`, async () => {
      const walk = await startWalk(mode, size, NEWCOMER);
      await walk.page.goto(pageUrl('/app/home'));
      await walk.page.waitForURL((url) => url.pathname === '/app/official-onboarding');
      await walk.page.getByRole('heading', { name: 'Listen to these first' }).waitFor();
      const catalogue = await walk.answer<Identified[]>('/monitors/official');
      // The heading is the page's own; the catalogue's entries follow its answer.
      await eventuallyEqual(() => walk.page.getByRole('listitem').count(), Math.min(8, catalogue.length), 'the catalogue');
      await walk.page.getByText('Selected 2').waitFor();
      await shot(walk, 'onboarding');
      // Skipping is remembered for the user's id: the next landing stays in the workspace.
      await walk.page.getByRole('button', { name: 'Skip', exact: true }).click();
      await walk.page.waitForURL((url) => url.pathname === '/app/monitors');
      await settled(walk, 'workspace after skipping');
      await walk.page.goto(pageUrl('/app/notifications'));
      await settled(walk, 'a later landing');
      assert.equal(new URL(walk.page.url()).pathname, '/app/notifications');
    });
  }
}
