// No overlay traps in the frame and the notifications (harness/overlayReach.ts says what every
// case checks): the sign-out question, the client update, the in-app alerts, the notification's
// action sheet and its delete question, with 5,000-character notes, reasons and notifications made
// here, and the browser's largest font size.
import assert from 'node:assert/strict';
import type { Page } from 'playwright-core';
import { control, realtimeConnected, useHarness } from '../harness/fixtures.ts';
import { poll } from '../harness/waits.ts';
import {
  fakeShell,
  hostileAccount,
  largestFontSize,
  largestFontSizeOnDesktop,
  lastButton,
  LONG_TEXT,
  openFirstVisible,
  overlayTests,
  type OverlayCase,
} from '../harness/overlayReach.ts';

const harness = useHarness();

const HOME = '/app/home';
const DETAIL = '/app/notifications/5eed00070000000000000900';
const PROFILE = '/app/me';

/** The notification the stand-in sent for the case. */
let emitted = '';

const alertTitled = (page: Page, start: string) =>
  page.getByTestId('in-app-alert').filter({ has: page.getByRole('heading', { name: new RegExp(`^${start}`) }) });

const CASES: OverlayCase[] = [
  {
    name: 'sign-out question, on the desktop in the largest font size',
    route: PROFILE,
    prepare: (page) => largestFontSizeOnDesktop(page),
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
    name: "notification's action sheet in the largest font size",
    route: DETAIL,
    only: 'phone',
    // The browser's font size at its largest: the sheet's own labels make it higher than the window.
    prepare: (page) => largestFontSize(page),
    open: (page) => page.getByRole('button', { name: 'More actions' }).click(),
    steps: [
      {
        what: 'action sheet',
        panel: (page) => page.getByRole('dialog', { name: 'More' }),
        // Its first action, at the top of what scrolls; Cancel stays at the bottom either way.
        long: (panel) => panel.getByRole('button').first(),
        button: (panel) => panel.getByRole('button').first(),
        after: (page) => page.getByRole('dialog', { name: 'Share preview' }).locator('[data-share-card]').waitFor(),
      },
    ],
  },
  {
    name: 'delete question for a notification with 5,000-character texts, on the desktop in the largest font size',
    route: () => `/app/notifications/${encodeURIComponent(emitted)}`,
    // Its question is the page's own, whatever the notification's texts.
    async prepare(page) {
      await largestFontSizeOnDesktop(page);
      const notification = { title: LONG_TEXT, body: LONG_TEXT, monitorTitle: LONG_TEXT };
      emitted = (await control<{ data: { notification: { id: string } } }>('emit', { email: hostileAccount().email, notification })).data.notification.id;
    },
    async open(page) {
      if (page.viewportSize()!.width < 768) {
        await page.getByRole('button', { name: 'More actions' }).click();
        await page.getByRole('dialog', { name: 'More' }).getByRole('button', { name: 'Delete notification' }).click();
      } else {
        await page.getByRole('button', { name: 'Delete notification' }).click();
      }
    },
    steps: [
      {
        what: 'notification delete question',
        panel: (page) => page.getByRole('dialog', { name: 'Delete notification' }),
        button: lastButton,
        async after(page, panel) {
          await panel.waitFor({ state: 'detached' });
          await page.waitForURL((url) => !url.href.includes(encodeURIComponent(emitted)));
        },
      },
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
    // In the desktop shell a replayed notification's alert stays five minutes: while the case
    // waits, nothing but Dismiss takes it away.
    async prepare(page) {
      await page.addInitScript({ content: fakeShell('no updater here') });
    },
    async open(page) {
      await realtimeConnected(await page.evaluate(() => JSON.parse(localStorage.getItem('quorvel_auth') ?? '{}').token as string));
      for (let i = 0; i < 3; i += 1) {
        const notification = { title: `${i} ${LONG_TEXT}`, body: LONG_TEXT.replaceAll(', ', '\n'), monitorTitle: LONG_TEXT };
        await control('emit', { email: hostileAccount().email, notification, replayed: true });
      }
      await poll(() => page.getByTestId('in-app-alert').count(), (count) => count === 3);
    },
    steps: [
      {
        what: 'lowest alert',
        // The first one sent, below the newer two.
        panel: (page) => alertTitled(page, '0 A long text'),
        button: lastButton,
        async after(page, panel) {
          await panel.waitFor({ state: 'detached' });
          assert.equal(await page.getByTestId('in-app-alert').count(), 2, 'Dismiss took that alert away, and only that one');
        },
      },
    ],
  },
];

overlayTests(harness, CASES);
