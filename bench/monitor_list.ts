// The workspace list with 1,000 monitors in chromium: route entry to the list painted, one
// stepping key press to the next frame, and what the minute's silent reload costs when nothing
// changed. Run through monitor-list.sh.
import { createRequire } from 'node:module';
import path from 'node:path';
import { OwnedProcess, assertPortFree } from '../e2e/harness/processes.ts';
import { CHROMIUM_ARGS, CHROMIUM_PATH, ENV, HOST, PAGE_PORT, SERVICE_PORT, e2eDir, frontendDist, repoRoot } from '../e2e/harness/settings.ts';
import { startStaticServer } from '../e2e/harness/staticServer.ts';

const require = createRequire(path.join(e2eDir, 'package.json'));
const { chromium } = require('playwright-core') as typeof import('playwright-core');

const MONITORS = Number(process.env.MONITORS ?? 1000);
const ENTRIES = Number(process.env.ENTRIES ?? 10);
const PRESSES = Number(process.env.PRESSES ?? 50);
const serviceUrl = `http://${HOST}:${SERVICE_PORT}`;

function monitors(changed = false) {
  const now = Date.parse('2026-12-01T00:00:00Z');
  return Array.from({ length: MONITORS }, (_, i) => ({
    id: `m-${String(i).padStart(4, '0')}`,
    title: changed && i === 0 ? 'Renamed topic' : `Topic ${i + 1}: ${['grid storage', 'port congestion', 'chip exports', 'rare earths'][i % 4]}`,
    createdAt: new Date(now - i * 3_600_000).toISOString(),
    updatedAt: new Date(now - i * 600_000).toISOString(),
    sourceIds: Array.from({ length: i % 7 }, (_, s) => `src-${s}`),
    createStatus: i % 97 === 5 ? 'processing' : 'ready',
    isOfficial: i % 50 === 3,
    metrics: { newLast24h: i % 11, heatIndex: (i % 90) / 10, lastActivityAt: new Date(now - i * 120_000).toISOString() },
  }));
}

const envelope = (data: unknown) => JSON.stringify({ code: 200, message: 'ok', data });

// Counts React commits and the list rows drawn in them, through the hook React offers its devtools.
const RENDER_PROBE = `
  window.__probe = { commits: 0, rows: 0 };
  const seen = new WeakMap();
  const isRow = (f) => f.stateNode instanceof Element && f.stateNode.getAttribute('role') === 'option';
  window.__REACT_DEVTOOLS_GLOBAL_HOOK__ = {
    supportsFiber: true, isDisabled: false, renderers: new Map(),
    inject() { return 1; }, checkDCE() {}, onCommitFiberUnmount() {}, onPostCommitFiberRoot() {},
    onCommitFiberRoot(_id, root) {
      window.__probe.commits += 1;
      const stack = [root.current];
      while (stack.length) {
        const f = stack.pop();
        // A row was drawn when its element got new props since the last commit seen; rows whose
        // parents bailed out keep their props object.
        if (isRow(f) && seen.get(f.stateNode) !== f.memoizedProps) {
          seen.set(f.stateNode, f.memoizedProps);
          window.__probe.rows += 1;
        }
        if (f.child) stack.push(f.child);
        if (f.sibling) stack.push(f.sibling);
      }
    },
  };`;

// Page scripts are plain text: the TypeScript loader would add helpers to functions that the page lacks.

/** Clicks the rail's link and answers the time until the frame after the last row exists. */
const timeEntry = (count: number) => `(async () => {
  const start = performance.now();
  document.querySelector('a[href="/app/monitors"]').click();
  await new Promise((resolve) => {
    const check = () => {
      if (document.querySelectorAll('[role="listbox"] [role="option"]').length >= ${count}) requestAnimationFrame(() => setTimeout(resolve, 0));
      else requestAnimationFrame(check);
    };
    check();
  });
  return performance.now() - start;
})()`;

/** Times each ArrowDown press from its event to the frame after it. */
const TIME_STEPS = `(() => {
  window.__steps = [];
  window.addEventListener('keydown', (event) => {
    if (event.key !== 'ArrowDown') return;
    const start = event.timeStamp;
    requestAnimationFrame(() => setTimeout(() => window.__steps.push(performance.now() - start), 0));
  }, true);
})()`;

function stats(values: number[]) {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (q: number) => sorted[Math.min(sorted.length - 1, Math.ceil(q * sorted.length) - 1)];
  return { median: at(0.5), p95: at(0.95), min: sorted[0], max: sorted[sorted.length - 1] };
}

const ms = (value: number) => `${value.toFixed(1)} ms`;

async function main() {
  await assertPortFree(HOST, SERVICE_PORT, 'the benchmark starts its own stand-in service there');
  await assertPortFree(HOST, PAGE_PORT, 'the benchmark serves the built page there');
  const service = OwnedProcess.start(
    'the stand-in service',
    path.join(repoRoot, 'scripts', 'start-dev-service.sh'),
    [],
    { ...process.env, QUORVEL_DEV_SERVICE_PORT: String(SERVICE_PORT), QUORVEL_DEV_SERVICE_QUIET: '1' },
    path.join(e2eDir, 'test-results', 'bench-dev-service.log'),
  );
  const pageServer = await startStaticServer(frontendDist, HOST, PAGE_PORT);
  const browser = await chromium.launch({ executablePath: CHROMIUM_PATH, headless: true, args: CHROMIUM_ARGS });
  try {
    await service.waitForUrl(`${serviceUrl}/api/health`, 120_000);
    process.env[ENV.serviceUrl] = serviceUrl;
    process.env[ENV.pageUrl] = pageServer.url;
    const { sessionRecordOf, SESSION_STORAGE_KEY, signInViaApi } = await import('../e2e/harness/fixtures.ts');
    const session = sessionRecordOf(await signInViaApi('demo@quorvel.test', 'quorvel-demo'));

    let listBody = envelope(monitors());
    let listRequests = 0;
    const context = await browser.newContext({
      viewport: { width: 1280, height: 800 },
      storageState: { cookies: [], origins: [{ origin: pageServer.url, localStorage: [{ name: SESSION_STORAGE_KEY, value: JSON.stringify(session) }] }] },
    });
    await context.addInitScript(RENDER_PROBE);
    await context.route(`${serviceUrl}/api/monitors?recentHours=168`, (route) => {
      listRequests += 1;
      return route.fulfill({ status: 200, contentType: 'application/json', body: listBody, headers: { 'Access-Control-Allow-Origin': '*' } });
    });
    const page = await context.newPage();
    await page.clock.install();
    await page.goto(`${pageServer.url}/app/home`);
    await page.getByRole('link', { name: 'Topics' }).waitFor();

    // Route entry: from the click on the rail to the frame after the last row exists.
    const entries: number[] = [];
    for (let i = 0; i < ENTRIES; i += 1) {
      entries.push(await page.evaluate<number>(timeEntry(MONITORS)));
      if (i < ENTRIES - 1) {
        await page.getByRole('link', { name: 'Home' }).click();
        await page.getByRole('listbox', { name: 'Topics' }).waitFor({ state: 'detached' });
      }
    }

    // Stepping: a real key press, timed from the event to the frame after it.
    await page.evaluate(TIME_STEPS);
    for (let i = 0; i < PRESSES; i += 1) {
      await page.keyboard.press('Alt+ArrowDown');
      await page.waitForFunction((n) => (window as unknown as { __steps: number[] }).__steps.length >= n, i + 1);
    }
    const steps = await page.evaluate(() => (window as unknown as { __steps: number[] }).__steps);
    const current = await page.locator('[role="option"][aria-current="true"]').innerText();
    if (!current.includes(`Topic ${PRESSES + 1}:`)) throw new Error(`stepping ended on "${current}"`);

    // The minute's reload: unchanged, then with one title changed to show that the probe counts.
    const reload = async () => {
      const before = listRequests;
      const probe = () => page.evaluate(() => ({ ...(window as unknown as { __probe: { commits: number; rows: number } }).__probe }));
      const start = await probe();
      await page.evaluate(() => {
        const w = window as unknown as { __mutations: number; __observer?: MutationObserver };
        w.__mutations = 0;
        w.__observer?.disconnect();
        w.__observer = new MutationObserver((records) => (w.__mutations += records.length));
        w.__observer.observe(document.querySelector('[role="listbox"]')!, { subtree: true, childList: true, characterData: true, attributes: true });
      });
      await page.clock.runFor(60_000);
      while (listRequests === before) await page.waitForTimeout(20);
      await page.waitForTimeout(500);
      const end = await probe();
      const mutations = await page.evaluate(() => (window as unknown as { __mutations: number }).__mutations);
      return { commits: end.commits - start.commits, rows: end.rows - start.rows, mutations };
    };
    const unchanged = await reload();
    listBody = envelope(monitors(true));
    const changed = await reload();

    const entry = stats(entries);
    const step = stats(steps);
    console.log(`monitors: ${MONITORS}`);
    console.log(`route entry to list painted (${ENTRIES} entries): median ${ms(entry.median)}, p95 ${ms(entry.p95)}, min ${ms(entry.min)}, max ${ms(entry.max)}`);
    console.log(`stepping key press to next frame (${PRESSES} presses): median ${ms(step.median)}, p95 ${ms(step.p95)}, min ${ms(step.min)}, max ${ms(step.max)}`);
    console.log(`silent reload, unchanged data: ${unchanged.commits} commits, ${unchanged.rows} rows drawn, ${unchanged.mutations} DOM changes in the list`);
    console.log(`silent reload, one title changed: ${changed.commits} commits, ${changed.rows} rows drawn, ${changed.mutations} DOM changes in the list`);
    if (unchanged.rows !== 0 || unchanged.commits !== 0) process.exitCode = 1;
  } finally {
    await browser.close();
    await pageServer.close();
    await service.stop();
  }
}

await main();
