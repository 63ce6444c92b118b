// The hostile seed's account walks every route at two screen sizes and opens every drawer, dialog,
// card and menu it reaches: no service text may run, become an element, push the page or any of its
// scrolling panels sideways, squeeze the page's own words onto two lines, leave a console error or
// open anything but an http(s) address.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import type { Locator, Page } from 'playwright-core';
import { control, pageUrl, screenshot, signInViaApi, useHarness } from '../harness/fixtures.ts';
import { inspectHostile, watchHostile } from '../harness/hostileWatch.ts';
import { resultsDir } from '../harness/settings.ts';
import { waitForQuietPage } from '../harness/waits.ts';

const harness = useHarness();

const MAIN = '5eed00020000000000000900';
const NOTIFICATION = '5eed00070000000000000900';
const SLASHED = encodeURIComponent('a/b-3');

const HOME = '/app/home';
const OVERVIEW = `/app/monitors?monitor=${MAIN}`;
const DECISIONS = `/app/monitors/${MAIN}/decisions`;
const EVIDENCE = `/app/monitors/${MAIN}/evidence`;
const SETTINGS = `/app/monitors/${MAIN}/settings`;
const MANAGE = '/app/monitors/manage';
const NOTIFICATIONS = '/app/notifications';
const DETAIL = `/app/notifications/${NOTIFICATION}`;
const PROFILE = '/app/me';

const ROUTES = [
  HOME,
  OVERVIEW,
  `/app/monitors?monitor=${SLASHED}`,
  `/app/monitors/${MAIN}/developments`,
  DECISIONS,
  EVIDENCE,
  `/app/monitors/${SLASHED}/decisions`,
  SETTINGS,
  `${SETTINGS}?tab=match`,
  `/app/monitors/${SLASHED}/settings`,
  MANAGE,
  NOTIFICATIONS,
  DETAIL,
  `/app/notifications/${encodeURIComponent('x#y-15')}`,
  PROFILE,
  '/app/official-onboarding',
];

/** Something the walk opens on a route: answers false when the route offers nothing to open it with. */
interface Overlay {
  name: string;
  route: string;
  open(page: Page): Promise<boolean>;
}

const HOSTILE_TEXT = /__hostileTrap|\{\{role\}\}|common\.save|WWWWWWWW|line 1/;

/** Clicks the first visible match; answers false when nothing matches on screen. */
async function clickFirst(target: Locator): Promise<boolean> {
  for (const candidate of await target.all()) {
    if (!(await candidate.isVisible())) continue;
    await candidate.click();
    return true;
  }
  return false;
}

const dialog = (page: Page) => page.getByRole('dialog').last();

async function openDevelopment(page: Page): Promise<boolean> {
  const entries = page.getByRole('region', { name: 'Developments', exact: true }).getByRole('button').filter({ hasText: HOSTILE_TEXT });
  if (!(await clickFirst(entries))) return false;
  await dialog(page).waitFor();
  return true;
}

// The drawer lists its material updates first and its evidence, which opens the reader, last. Each
// piece of evidence shows its title once its own answer is in: until then the last button with the
// text would be a material update, so the evidence is waited for.
async function openReaderFrom(scope: Locator): Promise<boolean> {
  const evidence = scope.locator('li[id^="development-evidence-"]').getByRole('button').filter({ hasText: HOSTILE_TEXT }).last();
  const shown = await evidence.waitFor().then(
    () => true,
    () => false,
  );
  if (!shown) return false;
  await evidence.click();
  return true;
}

// The reader's footer appears once its item has loaded.
async function loadedReader(page: Page): Promise<Locator> {
  const reader = page.getByRole('dialog', { name: 'Read article' });
  await reader.getByRole('button', { name: 'Translate' }).last().waitFor();
  return reader;
}

async function openSharePreview(page: Page, opener: Locator): Promise<boolean> {
  if (!(await clickFirst(opener))) return false;
  await page.getByRole('dialog', { name: 'Share preview' }).locator('[data-share-card]').waitFor();
  return true;
}

const OVERLAYS: Overlay[] = [
  { name: 'development drawer', route: OVERVIEW, open: openDevelopment },
  {
    name: 'drawer of the development titled with a 10,000-character word',
    route: OVERVIEW,
    async open(page) {
      const entry = page.getByRole('region', { name: 'Developments', exact: true }).getByRole('button').filter({ hasText: 'WWWWWWWW' });
      if (!(await clickFirst(entry))) return false;
      // However long its title, the drawer's heading leaves most of the screen to what it holds.
      const heading = dialog(page).getByRole('heading', { level: 2 });
      await dialog(page).getByRole('heading', { name: 'Material updates' }).waitFor({ state: 'attached' });
      const box = await heading.boundingBox();
      assert.ok(box && box.y + box.height <= (page.viewportSize()?.height ?? 0) / 3, `the drawer's heading ends at ${JSON.stringify(box)}`);
      return true;
    },
  },
  {
    name: 'reader from a development, its source link and translation',
    route: OVERVIEW,
    async open(page) {
      if (!(await openDevelopment(page)) || !(await openReaderFrom(dialog(page)))) return false;
      const reader = await loadedReader(page);
      await clickFirst(reader.getByRole('button', { name: 'View original' }));
      await clickFirst(reader.getByRole('button', { name: 'Translate' }));
      return true;
    },
  },
  {
    name: 'cluster drawer from the reader',
    route: OVERVIEW,
    async open(page) {
      if (!(await openDevelopment(page)) || !(await openReaderFrom(dialog(page)))) return false;
      return clickFirst((await loadedReader(page)).getByRole('button', { name: 'View', exact: true }));
    },
  },
  { name: 'weekly brief shown in full (phones)', route: OVERVIEW, open: (page) => clickFirst(page.getByRole('region', { name: 'Weekly brief' }).getByRole('button', { name: 'Show more' })) },
  {
    name: 'quality feedback dialog',
    route: OVERVIEW,
    open: (page) => clickFirst(page.getByRole('navigation', { name: 'Monitor intel links' }).getByRole('button', { name: 'Feedback' })),
  },
  {
    name: 'command palette',
    route: OVERVIEW,
    async open(page) {
      await page.keyboard.press('Control+k');
      return (await page.getByRole('dialog').count()) > 0;
    },
  },
  {
    name: 'gate decision details',
    route: DECISIONS,
    async open(page) {
      const toggles = page.getByRole('button', { name: 'Show decision details' });
      const count = Math.min(await toggles.count(), 6);
      for (let i = 0; i < count; i++) await toggles.first().click();
      return count > 0;
    },
  },
  { name: 'gate filter list', route: DECISIONS, open: (page) => clickFirst(page.getByRole('button', { name: 'Filter' })) },
  { name: 'reader from the evidence list', route: EVIDENCE, open: (page) => clickFirst(page.getByTestId('evidence-row').getByRole('button').filter({ hasText: HOSTILE_TEXT })) },
  {
    // The sixth item's link is an https address full of odd characters: it may open, outside the page.
    name: 'reader of an item with an https link, opened outside',
    route: EVIDENCE,
    async open(page) {
      const row = page.getByTestId('evidence-row').nth(5);
      if ((await row.count()) === 0) return false;
      await row.getByRole('button').filter({ hasText: HOSTILE_TEXT }).first().click();
      return clickFirst((await loadedReader(page)).getByRole('button', { name: 'View original' }));
    },
  },
  { name: 'cluster drawer from the evidence list', route: EVIDENCE, open: (page) => clickFirst(page.getByTestId('evidence-row').getByRole('button', { name: 'View', exact: true })) },
  { name: 'inline translation in the evidence list', route: EVIDENCE, open: (page) => clickFirst(page.getByTestId('evidence-row').getByRole('button', { name: 'Translate' })) },
  {
    name: 'monitor switcher list',
    route: OVERVIEW,
    open: (page) => clickFirst(page.locator('button[aria-haspopup="listbox"]').filter({ hasText: HOSTILE_TEXT })),
  },
  {
    name: 'in-app alert of a hostile notification',
    route: HOME,
    async open(page) {
      await control('emit', {
        email: account.email,
        notification: {
          title: `<img src=x onerror="__hostileTrap('alert')"> ${'W'.repeat(10_000)}`,
          body: `{{role}} **<b>x</b>** \u202Eevil\n${'line\n'.repeat(2_000)}`,
          monitorTitle: `<script>__hostileTrap('alert-monitor')</script>`,
          link: "javascript:__hostileTrap('alert-link')",
        },
      });
      // However long its title, the alert keeps its buttons on the screen.
      const view = page.getByTestId('in-app-alert').first().getByRole('button', { name: 'View' });
      await view.waitFor();
      const box = await view.boundingBox();
      assert.ok(box && box.y + box.height <= (page.viewportSize()?.height ?? 0), `the alert's View button lies at ${JSON.stringify(box)}`);
      return true;
    },
  },
  {
    name: 'share menu and the preview of its first card',
    route: OVERVIEW,
    async open(page) {
      if (!(await clickFirst(page.getByTestId('monitor-share')))) return false;
      return openSharePreview(page, page.locator('[data-share-pick]'));
    },
  },
  {
    name: 'share preview of a development',
    route: OVERVIEW,
    async open(page) {
      if (!(await openDevelopment(page))) return false;
      return openSharePreview(page, dialog(page).getByRole('button', { name: 'Share', exact: true }));
    },
  },
  { name: 'a notification from the list', route: NOTIFICATIONS, open: (page) => clickFirst(page.locator('[data-notification-id]').filter({ hasText: HOSTILE_TEXT })) },
  { name: 'more actions of a notification', route: DETAIL, open: (page) => clickFirst(page.getByRole('button', { name: 'More actions' })) },
  {
    name: 'share preview of a notification',
    route: DETAIL,
    async open(page) {
      await clickFirst(page.getByRole('button', { name: 'More actions' }));
      return openSharePreview(page, page.getByRole('button', { name: 'Share', exact: true }));
    },
  },
  { name: 'quality feedback on a notification', route: DETAIL, open: (page) => clickFirst(page.getByRole('button', { name: 'Feedback' })) },
  { name: 'settings help', route: SETTINGS, open: (page) => clickFirst(page.getByRole('button', { name: /^Help: / })) },
  { name: 'delete confirmation on the manage page', route: MANAGE, open: (page) => clickFirst(page.getByRole('button', { name: 'Delete' })) },
  { name: 'sign-out confirmation', route: PROFILE, open: (page) => clickFirst(page.getByRole('button', { name: 'Log out' })) },
];

interface Stop {
  stop: string;
  scriptsRun: string[];
  injected: string[];
  overflow: number;
  overflowing: string[];
  spills: string[];
  brokenWords: string[];
  unsafeOpened: string[];
  httpOpened: string[];
  shown: string[];
  shownElements: number;
}

const isHttp = (url: string) => /^https?:\/\//i.test(url.trim());

let account = { email: '', password: '' };

async function walk(viewport: { width: number; height: number }) {
  account = (await control<{ data: { email: string; password: string } }>('seed', { name: 'hostile' })).data;
  const page = await harness.newPage({ viewport, session: await signInViaApi(account.email, account.password) });
  const watch = await watchHostile(page);
  const stops: Stop[] = [];
  const look = async (stop: string) => {
    await waitForQuietPage(page, stop);
    const found = await inspectHostile(page);
    await screenshot(page, `hostile-${viewport.width}-${stop}`);
    stops.push({ stop, ...found, unsafeOpened: found.opened.filter((url) => !isHttp(url)), httpOpened: found.opened.filter(isHttp) });
  };

  for (const route of ROUTES) {
    await page.goto(pageUrl(route));
    await look(route);
    for (const overlay of OVERLAYS.filter((o) => o.route === route)) {
      if (await overlay.open(page)) await look(`${route} ${overlay.name}`);
      else stops.push({ stop: `${route} ${overlay.name} (not reached)`, spills: [], scriptsRun: [], injected: [], overflow: 0, overflowing: [], brokenWords: [], unsafeOpened: [], httpOpened: [], shown: [], shownElements: 0 });
      // Escape closes one layer at a time; as many as the overlay opened.
      for (let layers = 0; layers < 4 && (await page.locator('[role=dialog], [role=menu]').count()) > 0; layers += 1) {
        await page.keyboard.press('Escape');
      }
      if (new URL(page.url()).pathname + new URL(page.url()).search !== route) {
        await page.goto(pageUrl(route));
        await waitForQuietPage(page, route);
      }
    }
  }
  return {
    stops,
    consoleErrors: watch.consoleErrors,
    popups: watch.popups.filter((url) => !isHttp(url)),
    pageErrors: harness.pageErrors(page).map(String),
  };
}

for (const viewport of [{ width: 1280, height: 800 }, { width: 390, height: 844 }]) {
  test(`at ${viewport.width}×${viewport.height} no service text runs, becomes an element, spills or opens an unsafe link`, async () => {
    const result = await walk(viewport);
    const reached = result.stops.filter((s) => !s.stop.endsWith('(not reached)'));
    const coverage = {
      viewport: `${viewport.width}x${viewport.height}`,
      routes: ROUTES.length,
      overlays: reached.length - ROUTES.length,
      notReached: result.stops.filter((s) => s.stop.endsWith('(not reached)')).map((s) => s.stop),
      corpusEntriesShown: new Set(reached.flatMap((s) => s.shown)).size,
      elementsShowingHostileText: reached.reduce((sum, s) => sum + s.shownElements, 0),
      scriptsRun: reached.reduce((sum, s) => sum + s.scriptsRun.length, 0),
      injectedElements: new Set(reached.flatMap((s) => s.injected)).size,
      sidewaysScrolls: reached.filter((s) => s.overflow > 0).length,
      spillingBoxes: reached.reduce((sum, s) => sum + s.spills.length, 0),
      brokenWords: reached.reduce((sum, s) => sum + s.brokenWords.length, 0),
      consoleErrors: result.consoleErrors.length + result.pageErrors.length,
      unsafeLinksOpened: new Set([...reached.flatMap((s) => s.unsafeOpened), ...result.popups]).size,
      httpLinksOpened: new Set(reached.flatMap((s) => s.httpOpened)).size,
    };
    writeFileSync(path.join(resultsDir, `hostile-${viewport.width}.json`), JSON.stringify({ coverage, ...result }, null, 1));
    console.log(`[hostile] ${JSON.stringify(coverage)}`);

    const faults = reached.filter((s) => s.scriptsRun.length || s.injected.length || s.overflow || s.spills.length || s.brokenWords.length || s.unsafeOpened.length);
    assert.deepEqual(
      faults.map((s) => ({ stop: s.stop, scriptsRun: s.scriptsRun, injected: s.injected, overflowing: s.overflowing, spills: s.spills, brokenWords: s.brokenWords, unsafeOpened: s.unsafeOpened })),
      [],
    );
    assert.deepEqual([...result.consoleErrors, ...result.pageErrors, ...result.popups], []);
    assert.ok(coverage.corpusEntriesShown >= 15, 'the walk shows most of the corpus');
    assert.ok(coverage.httpLinksOpened > 0, 'an https link of the service opened outside the page');
  });
}
