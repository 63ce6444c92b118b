// On a phone the rows that used to spill stay whole, measured rather than judged by eye: evidence
// rows (also in Korean and Japanese, and at 320 px), the settings footer, the notification filter
// bar, the notification page's header and the topic field while a monitor is being created.
// On the narrowest desktop, beside the expanded rail and the monitor list, the workspace's column
// and the notification detail pane are narrower than a phone's: nothing there scrolls sideways,
// reaches out of its row, breaks the page's own words (nor, with the demo's ordinary texts, a
// development's or a report's words) or covers the card's text.
// At both sizes a page opens at its top, Back returns to the offset left, and the intelligence
// pager brings its list's top into view.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import type { Locator, Page } from 'playwright-core';
import { control, DEMO, pageUrl, screenshot, signInViaApi, useHarness } from '../harness/fixtures.ts';
import { inspectHostile, watchHostile } from '../harness/hostileWatch.ts';
import { frontendDir } from '../harness/settings.ts';
import { waitForQuietPage } from '../harness/waits.ts';

const harness = useHarness();

const BATTERY = '5eed00020000000000000001';
const NOTE = '5eed00070000000000000004';
const EVIDENCE = `/app/monitors/${BATTERY}/evidence`;
const DECISIONS = `/app/monitors/${BATTERY}/decisions`;

type Locale = 'en' | 'ko' | 'ja';
const dictionary = (locale: Locale): Record<string, string> =>
  JSON.parse(readFileSync(path.join(frontendDir, 'locales', `${locale}.json`), 'utf8')) as Record<string, string>;

/**
 * What is wrong inside each root: a descendant reaching out of the root's box sideways, or a text
 * of three or more characters broken into a column a glyph or two wide.
 */
function faultsIn(roots: Locator): Promise<string[]> {
  return roots.evaluateAll((elements) =>
    elements.flatMap((root, index) => {
      const box = root.getBoundingClientRect();
      const faults: string[] = [];
      for (const element of root.querySelectorAll('*')) {
        const rect = element.getBoundingClientRect();
        if (rect.width === 0 && rect.height === 0) continue;
        const name = `${index}: <${element.tagName.toLowerCase()}> "${(element.textContent ?? '').trim().slice(0, 30)}"`;
        if (rect.left < box.left - 1 || rect.right > box.right + 1) faults.push(`${name} reaches out of its row`);
        if (element.children.length > 0) continue;
        const style = getComputedStyle(element);
        const size = parseFloat(style.fontSize);
        const line = parseFloat(style.lineHeight) || size * 1.2;
        if ([...(element.textContent ?? '').trim()].length > 2 && rect.height > line * 1.5 && rect.width < size * 2.5) {
          faults.push(`${name} is broken a glyph or two per line`);
        }
      }
      return faults;
    }),
  );
}

/** The page's own words (labels, counts, times) inside the roots that are broken across two lines. */
function brokenWordsIn(roots: Locator): Promise<string[]> {
  return roots.evaluateAll((elements) =>
    elements.flatMap((root) => {
      const broken: string[] = [];
      const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
      for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        for (const word of (node.nodeValue ?? '').matchAll(/[\p{L}\p{N}][\p{L}\p{N}:%'’]+/gu)) {
          const range = document.createRange();
          range.setStart(node, word.index);
          range.setEnd(node, word.index + word[0].length);
          const lines = new Set(Array.from(range.getClientRects()).filter((r) => r.width > 0).map((r) => Math.round(r.bottom)));
          if (lines.size > 1) broken.push(`"${word[0]}" in <${node.parentElement?.tagName.toLowerCase()}>`);
        }
      }
      return broken;
    }),
  );
}

async function boxOf(target: Locator) {
  const box = await target.boundingBox();
  assert.ok(box, 'the element is laid out');
  return box;
}

const overlap = (a: { x: number; y: number; width: number; height: number }, b: typeof a) =>
  a.x < b.x + b.width - 0.5 && b.x < a.x + a.width - 0.5 && a.y < b.y + b.height - 0.5 && b.y < a.y + a.height - 0.5;

async function useLocale(page: Page, locale: Locale, width: number) {
  await page.setViewportSize({ width, height: 844 });
  await page.evaluate((code) => window.localStorage.setItem('quorvel_web_locale', code), locale);
}

test('evidence rows, the settings footer, the filter bar, the notification header and the topic field stay whole on a phone', async () => {
  const page = await harness.newPage({ viewport: { width: 390, height: 844 }, session: await signInViaApi(DEMO.email, DEMO.password) });
  await page.goto(pageUrl('/app/home'));
  const faults: string[] = [];

  for (const [locale, width] of [['en', 390], ['ko', 390], ['ja', 320]] as const) {
    const texts = dictionary(locale);
    await useLocale(page, locale, width);
    await page.goto(pageUrl(EVIDENCE));
    const rows = page.getByTestId('evidence-row');
    await rows.first().waitFor();
    faults.push(...(await faultsIn(rows)).map((fault) => `evidence ${locale} ${width}: ${fault}`));
    const translate = rows.getByRole('button', { name: texts['feed.translate'], exact: true });
    assert.equal(await translate.count(), await rows.count(), `${locale}: every row has its Translate button`);
    for (const button of (await translate.all()).slice(0, 8)) {
      const box = await boxOf(button);
      assert.ok(box.x >= 0 && box.x + box.width <= width, `${locale}: Translate lies at ${JSON.stringify(box)}, inside ${width} px`);
    }
    await rows.first().scrollIntoViewIfNeeded();
    await screenshot(page, `phone-evidence-${locale}-${width}`);

    await page.goto(pageUrl('/app/notifications'));
    const chips = page.getByRole('group', { name: texts['notifications.filterType'] });
    await chips.waitFor();
    const toggle = page.getByRole('button', { name: texts['notifications.groupCompactOn'], exact: true });
    const toggleBox = await boxOf(toggle);
    assert.ok(toggleBox.x >= 0 && toggleBox.x + toggleBox.width <= width, `${locale}: the group toggle lies at ${JSON.stringify(toggleBox)}`);
    assert.ok(await toggle.evaluate((el) => el.scrollWidth <= el.clientWidth + 1), `${locale}: the group toggle is whole`);
    // A chip cut by the row's edge is fine only while that edge fades, the cue that the row scrolls.
    const cut = await chips.evaluate((group) => {
      const row = group.getBoundingClientRect();
      const mask = getComputedStyle(group).maskImage;
      const cued = Boolean(mask) && mask !== 'none';
      return [...group.children]
        .filter((chip) => {
          const box = chip.getBoundingClientRect();
          return (box.left < row.left - 1 || box.right > row.right + 1) && !cued;
        })
        .map((chip) => chip.textContent);
    });
    faults.push(...cut.map((chip) => `filter bar ${locale} ${width}: the chip "${chip}" is cut without a cue`));
    await screenshot(page, `phone-notifications-${locale}-${width}`);

    await page.goto(pageUrl(`/app/notifications/${NOTE}`));
    const title = page.getByRole('heading', { level: 1, name: texts['notifications.detail'] });
    await title.waitFor();
    assert.ok(await title.evaluate((el) => el.scrollWidth <= el.clientWidth + 1), `${locale}: the detail title is whole`);
    const back = page.getByRole('link', { name: texts['notifications.backToList'] }).first();
    assert.ok(!overlap(await boxOf(title), await boxOf(back)), `${locale}: the back link keeps off the title`);
  }

  await useLocale(page, 'en', 390);
  await page.goto(pageUrl(`/app/monitors/${BATTERY}/settings`));
  await page.getByRole('textbox', { name: 'Leave out' }).fill('analyst ratings');
  await page.keyboard.press('Enter');
  const footer = page.locator('footer').filter({ has: page.getByRole('status') });
  await footer.scrollIntoViewIfNeeded();
  const status = await boxOf(footer.getByRole('status'));
  for (const button of await footer.getByRole('button').all()) {
    assert.ok(!overlap(status, await boxOf(button)), `the footer's status keeps off "${await button.textContent()}"`);
  }
  faults.push(...(await faultsIn(footer)).map((fault) => `settings footer: ${fault}`));
  await screenshot(page, 'phone-settings-footer-390');

  // A creation that stays busy long enough to measure the field beside its button.
  await control('creation', { stepMs: 60_000 });
  await page.goto(pageUrl('/app/monitors/manage'));
  const topic = page.getByRole('textbox', { name: 'Topic to monitor…' });
  await topic.fill('Hydrogen pipeline permits');
  await page.getByRole('button', { name: 'Create', exact: true }).click();
  const busy = page.getByRole('button', { name: 'Backfilling historical baseline…' });
  await busy.waitFor();
  assert.ok((await boxOf(topic)).width >= 180, `the topic field keeps its width: ${(await boxOf(topic)).width} px`);
  const busyBox = await boxOf(busy);
  assert.ok(busyBox.x >= 0 && busyBox.x + busyBox.width <= 390, `the busy button lies at ${JSON.stringify(busyBox)}`);

  assert.deepEqual(faults, []);
  assert.deepEqual(harness.pageErrors(page), []);
});

test('at 768 px beside the expanded rail and the monitor list, the workspace and the notification pane keep their rows whole', async () => {
  const hostile = (await control<{ data: { email: string; password: string } }>('seed', { name: 'hostile' })).data;
  const accounts = [
    { who: 'demo', auth: await signInViaApi(DEMO.email, DEMO.password), monitor: BATTERY, note: NOTE },
    { who: 'hostile', auth: await signInViaApi(hostile.email, hostile.password), monitor: '5eed00020000000000000900', note: '5eed00070000000000000900' },
  ];
  const faults: string[] = [];
  for (const { who, auth, monitor, note } of accounts) {
    const page = await harness.newPage({ viewport: { width: 768, height: 800 }, session: auth });
    await watchHostile(page);
    const look = async (stop: string, rows: Locator, labels: Locator) => {
      await waitForQuietPage(page, `${who} ${stop}`);
      const found = await inspectHostile(page);
      faults.push(...[...found.overflowing, ...found.spills].map((fault) => `${who} ${stop}: ${fault}`));
      faults.push(...(await faultsIn(rows)).map((fault) => `${who} ${stop}: ${fault}`));
      faults.push(...(await brokenWordsIn(labels)).map((word) => `${who} ${stop}: ${word} is broken`));
      await screenshot(page, `narrow-desktop-${who}-${stop}`);
    };
    // The demo's titles and reports are ordinary words: the clock, stamp and rail columns leave
    // them room enough to break between words. The hostile corpus has words that must break.
    const ordinary = (own: Locator, rows: Locator) => (who === 'demo' ? own.or(rows) : own);
    const tabs = page.getByRole('navigation', { name: 'Intelligence tools' });
    const pager = page.getByRole('button', { name: 'Next', exact: true }).locator('..');

    await page.goto(pageUrl(`/app/monitors?monitor=${monitor}`));
    await page.locator('[data-development-id]').first().waitFor();
    const entries = page.locator('[data-development-id]');
    await look('overview', entries, ordinary(page.getByRole('link', { name: 'View all developments' }), entries));
    await page.goto(pageUrl(`/app/monitors/${monitor}/developments`));
    await page.locator('[data-development-id]').first().waitFor();
    await look('developments', entries.or(tabs), ordinary(tabs, entries));
    await page.goto(pageUrl(`/app/monitors/${monitor}/decisions`));
    await page.getByTestId('gate-decision').first().waitFor();
    const decisions = page.getByTestId('gate-decision');
    await look('decisions', decisions.or(pager), tabs.or(pager).or(decisions.locator('xpath=./div/div[1]')));
    await page.goto(pageUrl(`/app/monitors/${monitor}/evidence`));
    await page.getByTestId('evidence-row').first().waitFor();
    // The top line (source, time, relevance) and the cluster line are the page's own words.
    const evidence = page.getByTestId('evidence-row');
    const clusterLine = evidence.locator('p').filter({ has: page.getByRole('button', { name: 'View', exact: true }) });
    await look('evidence', evidence, ordinary(evidence.locator('xpath=./div[1]').or(clusterLine), evidence));

    // However long the notification, its actions follow its text rather than covering it.
    await page.goto(pageUrl(`/app/notifications?n=${note}`));
    const actions = page.getByRole('navigation', { name: 'Notification detail' }).locator('..');
    await actions.waitFor();
    const card = actions.locator('xpath=ancestor::article[1]');
    await look('notification', card, actions);
    const text = await card.evaluate((article) =>
      Math.max(...Array.from(article.firstElementChild!.querySelectorAll('*'), (element) => element.getBoundingClientRect().bottom)),
    );
    const top = (await boxOf(actions)).y;
    if (top < text - 0.5) faults.push(`${who} notification: the actions start at ${top}, over the text ending at ${text}`);
    assert.deepEqual(harness.pageErrors(page), []);
  }
  assert.deepEqual(faults, []);
});

/**
 * The offset of the region that scrolls the intelligence list's page (the shell's main region on
 * a phone, the workspace pane on the desktop), or null before the list is there; sets it first
 * when given a number, and then answers once the region has heard its scroll (the page notes
 * the offset it will return to when it hears it, a frame or more later).
 */
function regionOffset(page: Page, set?: number): Promise<number | null> {
  return page.evaluate(async (top) => {
    let region = document.getElementById('monitor-feed-scroll')?.parentElement ?? null;
    while (region && getComputedStyle(region).overflowY !== 'auto') region = region.parentElement;
    if (!region) return null;
    if (top !== undefined) {
      const scrolled = region;
      const heard = new Promise((resolve) => scrolled.addEventListener('scroll', resolve, { once: true }));
      const before = scrolled.scrollTop;
      scrolled.scrollTop = top === -1 ? scrolled.scrollHeight : top;
      if (scrolled.scrollTop !== before) await heard;
    }
    return region.scrollTop;
  }, set);
}

async function waitForOffset(page: Page, expected: number) {
  await page.waitForFunction((want) => {
    let region = document.getElementById('monitor-feed-scroll')?.parentElement ?? null;
    while (region && getComputedStyle(region).overflowY !== 'auto') region = region.parentElement;
    return region !== null && Math.abs(region.scrollTop - want) <= 1;
  }, expected);
}

for (const viewport of [{ width: 1280, height: 800 }, { width: 390, height: 844 }]) {
  test(`at ${viewport.width} px a page opens at its top, Back returns to the offset left, and the pager shows its list from the top`, async () => {
    const page = await harness.newPage({ viewport, session: await signInViaApi(DEMO.email, DEMO.password) });
    await page.goto(pageUrl(DECISIONS));
    await page.getByText('Page 1 / 3').waitFor();
    await waitForQuietPage(page, 'the gate log');

    // At the bottom of the list, Next shows the next page from its first row.
    await regionOffset(page, -1);
    await page.getByRole('button', { name: 'Next', exact: true }).click();
    await page.getByText('Page 2 / 3').waitFor();
    const { listTop, viewTop } = await page.evaluate(() => {
      const list = document.getElementById('monitor-feed-scroll')!;
      let region = list.parentElement!;
      while (getComputedStyle(region).overflowY !== 'auto') region = region.parentElement!;
      return { listTop: list.getBoundingClientRect().top, viewTop: region.getBoundingClientRect().top };
    });
    assert.ok(listTop >= viewTop - 1 && listTop < viewport.height / 2, `the list's top lies at ${listTop}, its view starts at ${viewTop}`);
    await screenshot(page, `pager-next-${viewport.width}`);

    // Another tab, opened from far down the page (a click that does not scroll the tabs into view
    // first), starts at its top; Back returns to the offset left.
    await regionOffset(page, 700);
    await page.getByRole('navigation', { name: 'Intelligence tools' }).getByRole('button', { name: 'Evidence' }).dispatchEvent('click');
    await page.waitForURL((url) => url.pathname.endsWith('/evidence'));
    await page.getByTestId('evidence-row').first().waitFor();
    await waitForOffset(page, 0);
    await page.goBack();
    await page.waitForURL((url) => url.pathname.endsWith('/decisions'));
    await waitForOffset(page, 700);

    // Out to another page through the navigation, which stays on screen, and Back again.
    await page.getByRole('navigation', { name: 'Primary navigation' }).getByRole('link', { name: 'Alerts' }).click();
    await page.waitForURL((url) => url.pathname === '/app/notifications');
    await page.goBack();
    await page.waitForURL((url) => url.pathname.endsWith('/decisions'));
    await waitForOffset(page, 700);
    assert.deepEqual(harness.pageErrors(page), []);
  });
}
