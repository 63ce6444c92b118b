// The realtime channel cut and restored 20 times in one run (server-side drops and namespace
// restarts at random moments). After every restore the rail's badge must come back to the
// service's count, and every notification emitted while the page was connected must reach it.
// A measurement rather than a check of every run: it runs only with QUORVEL_E2E_RELIABILITY=1
// and writes its figures to test-results/reliability.json.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { DEMO, apiUrl, control, controlRead, pageUrl, signInViaApi, useHarness } from '../harness/fixtures.ts';
import { resultsDir } from '../harness/settings.ts';
import { poll, WAIT_MS } from '../harness/waits.ts';

const harness = useHarness();
const CYCLES = 20;

const pause = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));
const randomMs = (max: number) => Math.round(Math.random() * max);

async function until(check: () => Promise<boolean>, timeoutMs: number): Promise<boolean> {
  return (await poll(check, Boolean, timeoutMs)).held;
}

test('the badge follows the service across 20 cuts and no notification sent while connected is lost', {
  skip: process.env.QUORVEL_E2E_RELIABILITY !== '1' && 'set QUORVEL_E2E_RELIABILITY=1 to measure',
  timeout: 10 * 60_000,
}, async () => {
  const auth = await signInViaApi(DEMO.email, DEMO.password);
  const token = auth.access_token;
  const headers = { Authorization: `Bearer ${token}` };
  const serviceCount = async () =>
    ((await (await fetch(apiUrl('/notifications/unread-count'), { headers })).json()) as { data: { count: number } }).data.count;
  const connected = async () => (await controlRead<unknown[]>('realtime/connections', { token })).length === 1;

  const page = await harness.newPage({ session: auth });
  const received = new Set<string>();
  page.on('websocket', (socket) =>
    socket.on('framereceived', ({ payload }) => {
      const match = /"notification\.created",\{"notificationId":"([^"]+)"/.exec(String(payload));
      if (match) received.add(match[1]);
    }),
  );
  await page.goto(pageUrl('/app/home'));
  assert.ok(await until(connected, WAIT_MS), 'the page never connected');

  const badgeCount = async () => {
    const badge = page.getByTestId('nav-rail').getByTestId('unread-badge');
    return (await badge.count()) === 0 ? 0 : Number(await badge.innerText());
  };

  const sentWhileConnected: string[] = [];
  const restoreToCorrectMs: number[] = [];
  const cuts: string[] = [];
  for (let cycle = 0; cycle < CYCLES; cycle += 1) {
    for (let i = 1 + randomMs(2); i > 0; i -= 1) {
      const emitted = await control<{ data: { notification: { id: string } } }>('emit', { email: DEMO.email });
      sentWhileConnected.push(emitted.data.notification.id);
      await pause(randomMs(400));
    }
    await pause(randomMs(1500));

    // A restart closes every connection and is back within a second.
    const downMs = cycle % 2 === 0 ? 0 : 200 + randomMs(800);
    cuts.push(downMs === 0 ? 'drop' : `restart ${downMs} ms`);
    await control(downMs === 0 ? 'realtime/drop' : 'realtime/restart', downMs === 0 ? {} : { downMs });
    const restoredAt = Date.now() + downMs;
    // While offline the count changes behind the page's back: everything read, one new.
    await fetch(apiUrl('/notifications/read-all'), { method: 'PATCH', headers });
    await control('emit', { email: DEMO.email });

    const back = await until(connected, 60_000);
    assert.ok(back, `cycle ${cycle}: the page never came back`);
    const expected = await serviceCount();
    const settled = await until(async () => (await badgeCount()) === expected, 30_000);
    assert.ok(settled, `cycle ${cycle}: the badge never showed ${expected}`);
    restoreToCorrectMs.push(Date.now() - restoredAt);
  }

  await until(async () => sentWhileConnected.every((id) => received.has(id)), WAIT_MS);
  const missed = sentWhileConnected.filter((id) => !received.has(id));
  const figures = {
    cycles: CYCLES,
    cuts,
    restoreToCorrectCountMs: restoreToCorrectMs,
    worstRestoreToCorrectCountMs: Math.max(...restoreToCorrectMs),
    sentWhileConnected: sentWhileConnected.length,
    missed: missed.length,
  };
  writeFileSync(path.join(resultsDir, 'reliability.json'), `${JSON.stringify(figures, null, 2)}\n`);
  console.log(`[reliability] ${JSON.stringify(figures)}`);
  assert.deepEqual(missed, []);
  assert.deepEqual(harness.pageErrors(page), []);
});
