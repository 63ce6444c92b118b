// No overlay traps: every dialog, sheet, drawer and alert the page has keeps to the window at
// 1280×800 and 390×844 however long the texts in it (the hostile seed's 10,000-character word and
// 2,000 lines, and 5,000-character topics, refusals, release notes and alerts made here). Its body
// scrolls inside it, and its buttons stay where the pointer reaches them: the last one, scrolled to
// as a click does, lies inside the window and inside its panel, is what the pointer hits there, and
// does what it should when clicked.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import type { Locator, Page } from 'playwright-core';
import { control, controlRead, pageUrl, screenshot, signInViaApi, useHarness } from '../harness/fixtures.ts';
import { poll, waitForQuietPage } from '../harness/waits.ts';

const harness = useHarness();

const MAIN = '5eed00020000000000000900';
const NOTIFICATION = '5eed00070000000000000900';
const HOME = '/app/home';
const OVERVIEW = `/app/monitors?monitor=${MAIN}`;
const EVIDENCE = `/app/monitors/${MAIN}/evidence`;
const SETTINGS = `/app/monitors/${MAIN}/settings`;
const MANAGE = '/app/monitors/manage';
const DETAIL = `/app/notifications/${NOTIFICATION}`;
const PROFILE = '/app/me';

/** 5,000 characters: words, then a word of 500 letters that has to break inside its box. */
const LONG_TEXT = `${'A long text that keeps going, '.repeat(150)}${'W'.repeat(500)}`;
/** Part of the hostile seed's 10,000-character word. */
const LONG_WORD = 'WWWWWWWWWWWWWWWWWWWW';

const VIEWPORTS = [
  { width: 1280, height: 800, layout: 'desktop' },
  { width: 390, height: 844, layout: 'phone' },
] as const;
type Layout = (typeof VIEWPORTS)[number]['layout'];

interface Step {
  what: string;
  panel(page: Page): Locator;
  /** A long text in the panel, which its body scrolls to show whole. */
  long?(panel: Locator): Locator;
  /** The button to reach: the panel's last one. */
  button(panel: Locator): Locator;
  /** What the click did. */
  after(page: Page, panel: Locator): Promise<void>;
}

interface Case {
  name: string;
  route: string;
  only?: Layout;
  /** Before the page loads. */
  prepare?(page: Page): Promise<void>;
  /** Opens the first panel, its long texts in it. */
  open(page: Page): Promise<void>;
  steps: Step[];
}

const lastButton = (panel: Locator) => panel.getByRole('button').last();
const closed = async (_page: Page, panel: Locator) => panel.waitFor({ state: 'detached' });
const dialogWith = (page: Page, text: string | RegExp) => page.getByRole('dialog').filter({ hasText: text });
const primaryNav = (page: Page) => page.getByRole('navigation', { name: 'Primary navigation' });

let account = { email: '', password: '' };

async function openFirstVisible(target: Locator): Promise<void> {
  for (const candidate of await target.all()) {
    if (await candidate.isVisible()) return candidate.click();
  }
  throw new Error(`nothing visible to click: ${String(target)}`);
}

/**
 * A desktop shell whose device answers and whose updater fails with `failure` as its error text.
 * A script of its own text, so that the test's compiler adds nothing that the page lacks.
 */
const fakeShell = (failure: string) => `window.__QUORVEL_IPC__ = {
  invoke: (cmd) => cmd === 'get_desktop_device_info' ? Promise.resolve({ platform: 'linux', appVersion: '0.1.0' }) : Promise.reject(${JSON.stringify(failure)}),
  transformCallback: () => 0,
};`;

/** The monitor whose delete question is open. */
let removed = '';

/** Opens the delete question of the first monitor row that shows `title`. */
async function askToDelete(page: Page, title: string | RegExp): Promise<void> {
  const row = page.locator('[data-monitor-id]').filter({ hasText: title }).first();
  removed = (await row.getAttribute('data-monitor-id')) ?? '';
  await row.getByRole('button', { name: 'Delete' }).click();
}

const deleteQuestion = (title: string | RegExp): Step => ({
  what: 'delete question',
  panel: (page) => dialogWith(page, 'Delete monitor'),
  long: (panel) => panel.getByText(title).last(),
  button: lastButton,
  async after(page, panel) {
    await panel.waitFor({ state: 'detached' });
    await page.locator(`[data-monitor-id="${removed}"]`).waitFor({ state: 'detached' });
  },
});

const readerStep: Step = {
  what: 'reader',
  panel: (page) => page.getByRole('dialog', { name: 'Read article' }),
  long: (panel) => panel.getByText(LONG_WORD).first(),
  button: lastButton,
  after: (_page, panel) => panel.getByRole('button', { name: 'Show original' }).last().waitFor(),
};

const CASES: Case[] = [
  {
    name: 'creation refused for a 5,000-character topic',
    route: MANAGE,
    async open(page) {
      await page.locator('#monitor-manage-topic').fill(LONG_TEXT);
      await page.getByRole('button', { name: 'Create', exact: true }).click();
    },
    steps: [
      {
        what: 'creation overlay',
        panel: (page) => dialogWith(page, 'Failed to create monitor'),
        long: (panel) => panel.getByRole('heading', { level: 2 }),
        button: lastButton,
        after: closed,
      },
    ],
  },
  {
    name: 'delete question for a monitor titled with a 10,000-character word',
    route: MANAGE,
    open: (page) => askToDelete(page, LONG_WORD),
    steps: [deleteQuestion(LONG_WORD)],
  },
  {
    name: 'delete question for a monitor titled with 2,000 lines',
    route: MANAGE,
    open: (page) => askToDelete(page, 'line 1999'),
    steps: [deleteQuestion('line 2000')],
  },
  {
    name: 'sign-out question',
    route: PROFILE,
    open: (page) => openFirstVisible(page.getByRole('button', { name: 'Log out' })),
    steps: [
      {
        what: 'sign-out question',
        panel: (page) => page.getByRole('dialog', { name: 'Log out?' }),
        button: lastButton,
        after: (page) => page.waitForURL((url) => !url.pathname.startsWith('/app')),
      },
    ],
  },
  {
    name: 'leave question of unsaved settings',
    route: SETTINGS,
    async open(page) {
      await page.getByRole('button', { name: /^Matching/ }).click();
      await page.getByRole('button', { name: 'Strict' }).click();
      await primaryNav(page).getByRole('link', { name: 'Home' }).click();
    },
    steps: [
      {
        what: 'leave question',
        panel: (page) => page.getByRole('dialog', { name: 'Leave without saving?' }),
        button: lastButton,
        after: (page) => page.waitForURL((url) => url.pathname === HOME),
      },
    ],
  },
  {
    name: 'settings help',
    route: SETTINGS,
    open: (page) => page.getByRole('button', { name: 'Help', exact: true }).click(),
    steps: [{ what: 'settings help', panel: (page) => page.getByRole('dialog', { name: 'Settings help' }), button: lastButton, after: closed }],
  },
  {
    name: 'quality feedback refused with a 5,000-character message',
    route: MANAGE,
    async open(page) {
      await page.locator('[data-monitor-id]').first().getByRole('button', { name: 'Feedback' }).click();
      const dialog = dialogWith(page, 'Issue type');
      await dialog.getByRole('textbox').fill('The alerts of this monitor miss the point.');
      await control('knobs', { route: 'POST /api/feedback/monitor-quality', failStatus: 400, failBody: { code: 400, message: LONG_TEXT, data: null }, times: 1 });
      await dialog.getByRole('button', { name: 'Submit feedback' }).click();
      await dialog.getByRole('alert').waitFor();
    },
    steps: [
      {
        what: 'feedback dialog',
        panel: (page) => dialogWith(page, 'Issue type'),
        long: (panel) => panel.getByRole('alert'),
        button: lastButton,
        // The refusal was once: sent again, the feedback is taken and the dialog closes.
        after: closed,
      },
    ],
  },
  {
    name: 'development drawer, its evidence and the reader',
    route: OVERVIEW,
    async open(page) {
      await openFirstVisible(page.getByRole('region', { name: 'Developments', exact: true }).getByRole('button').filter({ hasText: LONG_WORD }));
    },
    steps: [
      {
        what: 'development drawer',
        // Its title stops after three lines; what it holds scrolls below.
        panel: (page) => page.getByRole('dialog').filter({ has: page.getByRole('heading', { name: 'Material updates' }) }),
        // Its last button opens the reader on the last evidence item.
        button: lastButton,
        after: (page) => page.getByRole('dialog', { name: 'Read article' }).getByRole('button', { name: 'Translate' }).last().waitFor(),
      },
      { ...readerStep, long: undefined },
    ],
  },
  {
    name: 'reader of an item titled with a 10,000-character word',
    route: EVIDENCE,
    open: (page) => openFirstVisible(page.getByTestId('evidence-row').getByRole('button').filter({ hasText: LONG_WORD })),
    steps: [readerStep],
  },
  {
    name: 'cluster drawer',
    route: EVIDENCE,
    open: (page) => openFirstVisible(page.getByTestId('evidence-row').getByRole('button', { name: 'View', exact: true })),
    steps: [
      {
        what: 'cluster drawer',
        panel: (page) => page.getByRole('dialog', { name: 'Similar reports' }),
        button: lastButton,
        after: (page) => page.getByRole('dialog', { name: 'Read article' }).waitFor(),
      },
    ],
  },
  {
    name: 'command palette',
    route: OVERVIEW,
    only: 'desktop',
    open: (page) => page.keyboard.press('Control+k'),
    steps: [
      {
        what: 'command palette',
        panel: (page) => page.getByRole('dialog', { name: 'Command palette' }),
        button: (panel) => panel.getByRole('option').last(),
        after: closed,
      },
    ],
  },
  {
    name: "notification's action sheet",
    route: DETAIL,
    only: 'phone',
    open: (page) => page.getByRole('button', { name: 'More actions' }).click(),
    steps: [{ what: 'action sheet', panel: (page) => page.getByRole('dialog', { name: 'More' }), button: lastButton, after: closed }],
  },
  {
    name: 'share menu and preview',
    route: OVERVIEW,
    open: (page) => openFirstVisible(page.getByTestId('monitor-share')),
    steps: [
      {
        what: 'share menu',
        panel: (page) => page.locator('[role=menu], [role=dialog]').filter({ has: page.locator('[data-share-pick]') }),
        button: (panel) => panel.locator('[data-share-pick]').last(),
        after: (page) => page.getByRole('dialog', { name: 'Share preview' }).locator('[data-share-card]').waitFor(),
      },
      { what: 'share preview', panel: (page) => page.getByRole('dialog', { name: 'Share preview' }), button: lastButton, after: closed },
    ],
  },
  {
    name: 'client update with 5,000-character notes, failing with a 5,000-character reason',
    route: HOME,
    async prepare(page) {
      await control('client-update', { kind: 'soft', releaseNotes: LONG_TEXT });
      await page.addInitScript({ content: fakeShell(LONG_TEXT) });
    },
    async open() {},
    steps: [
      {
        what: 'update offer',
        panel: (page) => page.getByRole('dialog', { name: 'Update available' }),
        long: (panel) => panel.getByText('A long text that keeps going').first(),
        button: lastButton,
        after: (_page, panel) => panel.getByRole('alert').getByText('A long text that keeps going').waitFor(),
      },
      {
        what: 'failed update',
        panel: (page) => page.getByRole('dialog', { name: 'Update available' }),
        long: (panel) => panel.getByRole('alert'),
        button: lastButton,
        after: (_page, panel) => panel.getByRole('alert').waitFor(),
      },
    ],
  },
  {
    name: 'three in-app alerts with 5,000-character texts',
    route: HOME,
    async open(page) {
      const token = await page.evaluate(() => JSON.parse(localStorage.getItem('quorvel_auth') ?? '{}').token as string);
      const { held } = await poll(() => controlRead<unknown[]>('realtime/connections', { token }), (connections) => connections.length === 1);
      assert.ok(held, 'the page connected to the realtime channel');
      for (let i = 0; i < 3; i += 1) {
        await control('emit', { email: account.email, notification: { title: `${i} ${LONG_TEXT}`, body: LONG_TEXT.replaceAll(', ', '\n'), monitorTitle: LONG_TEXT } });
      }
      await poll(() => page.getByTestId('in-app-alert').count(), (count) => count === 3);
    },
    steps: [
      {
        what: 'lowest alert',
        panel: (page) => page.getByTestId('in-app-alert').last(),
        button: lastButton,
        after: (page) => poll(() => page.getByTestId('in-app-alert').count(), (count) => count === 2).then(({ held }) => assert.ok(held, 'Dismiss took the alert away')),
      },
    ],
  },
];

interface Reach {
  window: { width: number; height: number };
  panel: { top: number; bottom: number; left: number; right: number };
  button: { top: number; bottom: number; left: number; right: number };
  hit: boolean;
  sideways: string[];
}

/** Where the panel and its button lie once the button is scrolled to, and what the pointer hits there. */
async function measure(panel: Locator, button: Locator): Promise<Reach> {
  await button.scrollIntoViewIfNeeded();
  const panelHandle = await panel.elementHandle();
  // Runs in the page: no named inner functions, which the test's compiler would wrap in helpers.
  return button.evaluate((target, panelElement) => {
    const root = panelElement as Element;
    const [outer, rect] = [root.getBoundingClientRect(), target.getBoundingClientRect()];
    const hit = document.elementFromPoint(rect.left + rect.width / 2, rect.top + rect.height / 2);
    const sideways = Array.from(root.querySelectorAll('*'))
      .filter((element) => {
        const inner = element.getBoundingClientRect();
        return inner.width > 0 && (inner.left < outer.left - 1 || inner.right > outer.right + 1);
      })
      .map((element) => `<${element.tagName.toLowerCase()}> "${(element.textContent ?? '').slice(0, 30)}"`);
    const [panel, button] = [outer, rect].map((r) => ({ top: Math.round(r.top), bottom: Math.round(r.bottom), left: Math.round(r.left), right: Math.round(r.right) }));
    return { window: { width: window.innerWidth, height: window.innerHeight }, panel, button, hit: hit !== null && target.contains(hit), sideways };
  }, panelHandle);
}

/** Whether an element between the text and the panel scrolls up and down to show more of it. */
function scrollsInside(panel: Locator, text: Locator): Promise<boolean> {
  return panel.elementHandle().then((panelHandle) =>
    text.evaluate((element, panelElement) => {
      for (let node: Element | null = element; node; node = node.parentElement) {
        const { overflowY } = getComputedStyle(node);
        if ((overflowY === 'auto' || overflowY === 'scroll') && node.scrollHeight > node.clientHeight + 1) return true;
        if (node === panelElement) break;
      }
      return false;
    }, panelHandle),
  );
}

for (const viewport of VIEWPORTS) {
  for (const overlay of CASES.filter((c) => !c.only || c.only === viewport.layout)) {
    test(`at ${viewport.width}×${viewport.height}: ${overlay.name}`, async () => {
      account = (await control<{ data: { email: string; password: string } }>('seed', { name: 'hostile' })).data;
      const page = await harness.newPage({ viewport, session: await signInViaApi(account.email, account.password) });
      await overlay.prepare?.(page);
      await page.goto(pageUrl(overlay.route));
      await waitForQuietPage(page, overlay.route);
      await overlay.open(page);
      for (const step of overlay.steps) {
        const panel = step.panel(page);
        await panel.waitFor();
        const shot = `overlays-${viewport.width}-${step.what}`;
        if (step.long) {
          const long = step.long(panel);
          assert.ok(await scrollsInside(panel, long), `${step.what}: the long text scrolls inside the panel`);
        }
        const button = step.button(panel);
        const reach = await measure(panel, button);
        await screenshot(page, shot);
        const { window: screen, panel: box, button: spot } = reach;
        const inside = (inner: Reach['button'], outer: Reach['button']) =>
          inner.top >= outer.top - 1 && inner.bottom <= outer.bottom + 1 && inner.left >= outer.left - 1 && inner.right <= outer.right + 1;
        const windowBox = { top: 0, bottom: screen.height, left: 0, right: screen.width };
        assert.ok(inside(box, windowBox), `${step.what}: the panel keeps to the window: ${JSON.stringify(reach)}`);
        assert.ok(inside(spot, windowBox) && inside(spot, box), `${step.what}: its last button lies inside the window and the panel: ${JSON.stringify(reach)}`);
        assert.ok(reach.hit, `${step.what}: the pointer hits its last button: ${JSON.stringify(reach)}`);
        assert.deepEqual(reach.sideways, [], `${step.what}: nothing reaches out of the panel sideways`);
        await button.click();
        await step.after(page, panel);
      }
      assert.deepEqual(harness.pageErrors(page).map(String), []);
    });
  }
}
