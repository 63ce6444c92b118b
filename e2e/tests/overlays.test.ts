// No overlay traps in the workspace (harness/overlayReach.ts says what every case checks): the
// creation overlay, the delete and unsubscribe questions, the leave question, the settings help,
// the feedback dialog, the drawers and the reader, the palette, the share menu and preview, with
// the hostile seed's 10,000-character word and 2,000 lines, and 5,000-character topics, refusals
// and titles made here.
import assert from 'node:assert/strict';
import type { Locator, Page } from 'playwright-core';
import { apiUrl, control, useHarness, type AuthResult } from '../harness/fixtures.ts';
import {
  closed,
  dialogWith,
  largestFontSizeOnDesktop,
  lastButton,
  LONG_TEXT,
  LONG_WORD,
  openFirstVisible,
  overlayTests,
  type OverlayCase,
  type Step,
} from '../harness/overlayReach.ts';

const harness = useHarness();

const MAIN = '5eed00020000000000000900';
const HOME = '/app/home';
const OVERVIEW = `/app/monitors?monitor=${MAIN}`;
const EVIDENCE = `/app/monitors/${MAIN}/evidence`;
const SETTINGS = `/app/monitors/${MAIN}/settings`;
const MANAGE = '/app/monitors/manage';

const primaryNav = (page: Page) => page.getByRole('navigation', { name: 'Primary navigation' });

/** The monitor whose delete or unsubscribe question is open. */
let removed = '';

/** Presses `action` (Delete, Unsubscribe) on the first monitor row that shows `title`. */
async function removeRow(page: Page, action: string, title: string | RegExp): Promise<void> {
  const row = page.locator('[data-monitor-id]').filter({ hasText: title }).first();
  removed = (await row.getAttribute('data-monitor-id')) ?? '';
  await row.getByRole('button', { name: action }).click();
}

const askToDelete = (page: Page, title: string | RegExp) => removeRow(page, 'Delete', title);

async function rowRemoved(page: Page, panel: Locator): Promise<void> {
  await panel.waitFor({ state: 'detached' });
  await page.locator(`[data-monitor-id="${removed}"]`).waitFor({ state: 'detached' });
}

/** The account's monitor list answered with its official monitor alone, titled `title`. */
async function retitleOfficial(auth: AuthResult, title: string): Promise<void> {
  const response = await fetch(apiUrl('/monitors'), { headers: { Authorization: `Bearer ${auth.access_token}` } });
  const monitors = ((await response.json()) as { data: Array<{ isOfficial?: boolean; title: string }> }).data;
  const official = monitors.filter((monitor) => monitor.isOfficial);
  assert.equal(official.length, 1, 'the account holds one official monitor');
  // The list answered with it alone: the hostile seed's own monitors make more than a knob takes.
  await control('knobs', { route: 'GET /api/monitors', data: [{ ...official[0], title }], token: auth.access_token });
}

/** The hostile seed's cluster of four reports, whose rows offer "View". */
const CLUSTER = 'cluster/../x #1';

/** The cluster's reports answered with each but the last titled `title`, which pushes the last away. */
async function retitleCluster(auth: AuthResult, title: string): Promise<void> {
  const path = `/monitors/${MAIN}/clusters/${encodeURIComponent(CLUSTER)}/items`;
  const response = await fetch(apiUrl(path), { headers: { Authorization: `Bearer ${auth.access_token}` } });
  const answer = ((await response.json()) as { data: { items: Array<{ title: string }> } }).data;
  assert.ok(answer.items.length > 1, 'the cluster holds several reports');
  const items = answer.items.map((item, i) => (i < answer.items.length - 1 ? { ...item, title: `${i} ${title}` } : item));
  await control('knobs', { route: `GET /api/monitors/${MAIN}/clusters/:clusterId/items`, data: { ...answer, items }, token: auth.access_token });
}

const deleteQuestion = (title: string | RegExp): Step => ({
  what: 'delete question',
  panel: (page) => dialogWith(page, 'Delete monitor'),
  long: (panel) => panel.getByText(title).last(),
  button: lastButton,
  after: rowRemoved,
});

const readerStep: Step = {
  what: 'reader',
  panel: (page) => page.getByRole('dialog', { name: 'Read article' }),
  long: (panel) => panel.getByText(LONG_WORD).first(),
  button: lastButton,
  after: (_page, panel) => panel.getByRole('button', { name: 'Show original' }).last().waitFor(),
};

const CASES: OverlayCase[] = [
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
    name: 'leave question of unsaved settings, on the desktop in the largest font size',
    route: SETTINGS,
    prepare: (page) => largestFontSizeOnDesktop(page),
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
    name: 'settings help, on the desktop in the largest font size',
    route: SETTINGS,
    // Its texts are the page's own: in the largest font size they outgrow the window.
    prepare: (page) => largestFontSizeOnDesktop(page),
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
    name: 'cluster drawer of reports titled with 5,000 characters',
    route: EVIDENCE,
    prepare: (_page, auth) => retitleCluster(auth, LONG_TEXT),
    open: (page) => openFirstVisible(page.getByTestId('evidence-row').getByRole('button', { name: 'View', exact: true })),
    steps: [
      {
        what: 'cluster drawer',
        panel: (page) => page.getByRole('dialog', { name: 'Similar reports' }),
        long: (panel) => panel.getByText('0 A long text'),
        button: lastButton,
        after: (page) => page.getByRole('dialog', { name: 'Read article' }).waitFor(),
      },
    ],
  },
  {
    name: 'command palette in the largest font size',
    route: OVERVIEW,
    only: 'desktop',
    // Its commands are the page's own: in the largest font size they outgrow the window.
    prepare: (page) => largestFontSizeOnDesktop(page),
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
    name: 'unsubscribe question for an official monitor titled with 5,000 characters',
    route: MANAGE,
    prepare: (_page, auth) => retitleOfficial(auth, LONG_TEXT),
    open: (page) => removeRow(page, 'Unsubscribe', LONG_TEXT.slice(0, 40)),
    steps: [
      {
        what: 'unsubscribe question',
        panel: (page) => dialogWith(page, 'Unsubscribe from official monitor'),
        long: (panel) => panel.getByText(LONG_TEXT.slice(0, 40)),
        button: lastButton,
        after: rowRemoved,
      },
    ],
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
];

overlayTests(harness, CASES);
