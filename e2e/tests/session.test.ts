// A session signed in through the API is found again by the page after a reload.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  DEMO,
  PAGE_DEFAULTS,
  SESSION_STORAGE_KEY,
  apiUrl,
  pageUrl,
  readStoredSession,
  screenshot,
  sessionRecordOf,
  signInViaApi,
  useHarness,
} from '../harness/fixtures.ts';

const harness = useHarness();

test('a session signed in through the API survives a reload and still opens the account', async () => {
  const auth = await signInViaApi(DEMO.email, DEMO.password);
  const record = sessionRecordOf(auth);
  assert.equal(record.user.email, DEMO.email);
  assert.equal(record.user.username, DEMO.username);

  const page = await harness.newPage({ session: auth });
  await page.goto(pageUrl('/app/home'));
  await page.reload();
  assert.deepEqual(await readStoredSession(page), record);

  // From the page's origin, with the headers the page's client sends: the browser's
  // preflight must let them through and the stored token must still be good.
  const answer = await page.evaluate(
    async ({ url, key }) => {
      const stored = JSON.parse(window.localStorage.getItem(key) ?? 'null') as { token: string } | null;
      const response = await fetch(url, {
        headers: {
          Accept: 'application/json',
          Authorization: `Bearer ${stored?.token ?? ''}`,
          'Accept-Language': 'en',
          'x-lang': 'en',
          'x-time-zone': Intl.DateTimeFormat().resolvedOptions().timeZone,
        },
      });
      return { status: response.status, body: (await response.json()) as { data: { email?: string } | null } };
    },
    { url: apiUrl('/users/me'), key: SESSION_STORAGE_KEY },
  );
  assert.equal(answer.status, 200);
  assert.equal(answer.body.data?.email, DEMO.email);
  assert.deepEqual(harness.pageErrors(page), []);
});

test('a restored session keeps the user on /app/home and every service call carries it', async (t) => {
  const auth = await signInViaApi(DEMO.email, DEMO.password);
  const page = await harness.newPage({ session: auth });
  const primaryNav = page.getByRole('navigation').first();

  await page.goto(pageUrl('/app/home'));
  await primaryNav.waitFor();
  await page.reload();
  await primaryNav.waitFor();
  await page.waitForLoadState('networkidle');
  assert.equal(new URL(page.url()).pathname, '/app/home');
  await screenshot(page, 'session-restored-home');

  const requests = await harness.serviceRequests(page);
  assert.ok(requests.length > 0, 'the page asked the service for nothing');
  t.diagnostic(`service calls: ${requests.map((request) => `${request.method} ${request.path}`).join(', ')}`);
  for (const request of requests) {
    const what = `${request.method} ${request.path}`;
    assert.equal(request.headers.authorization, `Bearer ${auth.access_token}`, what);
    assert.equal(request.headers['x-lang'], 'en', what);
    assert.equal(request.headers['x-time-zone'], PAGE_DEFAULTS.timezoneId, what);
  }
  assert.deepEqual(await readStoredSession(page), sessionRecordOf(auth));
  assert.deepEqual(harness.pageErrors(page), []);
});

test('without a session /app/home sends the visitor to /login', async () => {
  const page = await harness.newPage();
  await page.goto(pageUrl('/app/home'));
  await page.waitForURL((url) => url.pathname === '/login');
  assert.equal(await readStoredSession(page), null);
});
