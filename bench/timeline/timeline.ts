// The overview's development timeline in chromium: a monitor with 2,000 developments over 90
// days. The built page runs against answers served from memory (no service, no network), so the
// figures are the page's own work: from navigation start to the timeline painted, and from a
// click on the sort toggle to the re-sorted timeline painted. Median of N runs of each.
import { readFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import type { Page, Route } from 'playwright-core';
import { buildSessionRecord } from '../../frontend/src/foundation/session/authSession.ts';

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, '../..');
const dist = path.join(repo, 'frontend/dist');
const { chromium } = createRequire(path.join(repo, 'e2e/package.json'))('playwright-core') as typeof import('playwright-core');

const RUNS = Number(process.env.RUNS ?? 10);
const COUNT = 2000;
const DAYS = 90;
const ORIGIN = 'http://127.0.0.1:4173';
const MONITOR_ID = 'bench-monitor';
const CHROMIUM = process.env.QUORVEL_E2E_CHROMIUM || '/usr/bin/chromium';

const now = Date.now();
const iso = (ms: number) => new Date(ms).toISOString();

/** Developments spread evenly over the window, each updated a while after it happened. */
const developments = Array.from({ length: COUNT }, (_, i) => {
  const occurred = now - Math.floor((i / COUNT) * DAYS * 86_400_000) - 60_000;
  const updated = Math.min(now - 1000, occurred + ((i * 7919) % 72) * 3_600_000);
  return {
    id: `dev-${i}`,
    title: `Development ${i}: supply contract, plant permit or pilot line news`,
    summary: `Summary of development ${i}, two sentences long so that it wraps.\nA second line follows.`,
    occurredAt: iso(occurred),
    timelineAt: iso(occurred),
    createdAt: iso(occurred),
    lastMeaningfulAt: iso(updated),
    lifecycleStage: i % 3 === 0 ? 'steady' : '',
    updates: [{ at: iso(occurred), title: 'First report' }],
    evidenceItemIds: [`feed-${i}`],
    primarySourceDisplayName: `Source ${i % 40}`,
    sourcePreviews: [0, 1, 2, 3].map((k) => ({ sourceId: `s${(i + k) % 40}`, displayName: `Source ${(i + k) % 40}`, avatarUrl: null })),
  };
});
const byUpdate = [...developments].sort((a, b) => b.lastMeaningfulAt.localeCompare(a.lastMeaningfulAt));

const monitor = {
  id: MONITOR_ID,
  title: 'Benchmark monitor',
  description: 'Two thousand developments over ninety days.',
  createdAt: iso(now - 100 * 86_400_000),
  updatedAt: iso(now - 3_600_000),
  createStatus: 'ready',
  createStep: 'done',
  baselineStatus: 'ready',
  sourceIds: ['s1', 's2'],
  entities: ['Acme'],
  keywords: ['battery'],
};

const user = { id: 'u1', email: 'bench@quorvel.test', username: 'Bench', role: 'user', timeZone: 'Asia/Shanghai', locale: 'en' };

function answer(pathname: string, search: URLSearchParams, pageSizeHonoured: boolean): unknown {
  if (pathname === '/users/me') return user;
  if (pathname === '/monitors') return [monitor];
  if (pathname.endsWith('/intelligence')) {
    return {
      monitorId: MONITOR_ID,
      intelligenceReady: true,
      lastActivityAt: iso(now - 3_600_000),
      weeklyBrief: ['**Steady week.** Two plants announced [[0123456789abcdef01234567]].'],
      briefMeta: { completedAt: iso(now), runId: 'r', changeType: 'new_development', keyChanges: [], periodKey: 'w:168h' },
    };
  }
  if (pathname.endsWith('/developments')) {
    const list = search.get('sort') === 'updated' ? byUpdate : developments;
    const size = pageSizeHonoured ? Number(search.get('pageSize') ?? 20) : list.length;
    return { items: list.slice(0, size), total: list.length };
  }
  if (pathname.endsWith('/gate-decisions')) return { items: [], total: 12 };
  return null;
}

async function serve(page: Page, pageSizeHonoured: boolean) {
  await page.route('http://127.0.0.1:8787/**', async (route: Route) => {
    const url = new URL(route.request().url());
    if (route.request().method() === 'OPTIONS') return route.fulfill({ status: 204, headers: cors() });
    const data = answer(url.pathname.replace(/^\/api/, ''), url.searchParams, pageSizeHonoured);
    await route.fulfill({ status: 200, headers: { ...cors(), 'content-type': 'application/json' }, body: JSON.stringify({ code: 200, message: 'ok', data }) });
  });
  await page.route(`${ORIGIN}/**`, async (route: Route) => {
    const url = new URL(route.request().url());
    const file = url.pathname.startsWith('/assets/') || /\.\w+$/.test(url.pathname) ? url.pathname : '/index.html';
    try {
      const body = await readFile(path.join(dist, file));
      await route.fulfill({ status: 200, body, contentType: contentType(file) });
    } catch {
      await route.fulfill({ status: 404, body: '' });
    }
  });
}

const cors = () => ({ 'access-control-allow-origin': ORIGIN, 'access-control-allow-headers': '*', 'access-control-allow-methods': '*' });
const contentType = (file: string) =>
  ({ '.js': 'text/javascript', '.css': 'text/css', '.html': 'text/html', '.svg': 'image/svg+xml', '.png': 'image/png', '.woff2': 'font/woff2' })[
    path.extname(file)
  ] ?? 'application/octet-stream';

/** Resolves, inside the page, once the timeline holds `count` entries and a frame has been painted. */
const PAINT_WATCH = `
window.__paintedWhen = (count, firstId) => new Promise((resolve) => {
  const ready = () => {
    const rows = document.querySelectorAll('[data-development-id]');
    return rows.length >= count && (!firstId || rows[0].getAttribute('data-development-id') === firstId);
  };
  const settle = () => requestAnimationFrame(() => setTimeout(() => resolve(performance.now()), 0));
  if (ready()) return settle();
  const observer = new MutationObserver(() => {
    if (ready()) { observer.disconnect(); settle(); }
  });
  observer.observe(document.documentElement, { childList: true, subtree: true, attributes: true });
});`;

const median = (values: number[]) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

async function measure(pageSizeHonoured: boolean) {
  const shown = pageSizeHonoured ? 50 : COUNT;
  const browser = await chromium.launch({ executablePath: CHROMIUM, args: ['--no-sandbox', '--disable-gpu'] });
  const painted: number[] = [];
  const sorted: number[] = [];
  try {
    for (let run = 0; run < RUNS; run += 1) {
      const context = await browser.newContext({ viewport: { width: 1440, height: 900 }, timezoneId: 'Asia/Shanghai', locale: 'en-US' });
      await context.addInitScript(
        ([key, value]) => window.localStorage.setItem(key, value),
        ['quorvel_auth', JSON.stringify(buildSessionRecord('bench-token', user as never, false))],
      );
      await context.addInitScript(PAINT_WATCH);
      const page = await context.newPage();
      await serve(page, pageSizeHonoured);
      await page.goto(`${ORIGIN}/app/monitors?monitor=${MONITOR_ID}`);
      painted.push(await page.evaluate((count) => (window as never as { __paintedWhen: (c: number) => Promise<number> }).__paintedWhen(count), shown));
      sorted.push(
        await page.evaluate(
          async ({ count, firstId }) => {
            const toggle = [...document.querySelectorAll('button')].find((b) => b.textContent === 'Latest')!;
            const start = performance.now();
            const done = (window as never as { __paintedWhen: (c: number, f: string) => Promise<number> }).__paintedWhen(count, firstId);
            toggle.click();
            return (await done) - start;
          },
          { count: shown, firstId: byUpdate[0].id },
        ),
      );
      await context.close();
    }
  } finally {
    await browser.close();
  }
  return { shown, painted: median(painted), sorted: median(sorted), paintedRuns: painted, sortedRuns: sorted };
}

const round = (ms: number) => Math.round(ms);
for (const honoured of [true, false]) {
  const result = await measure(honoured);
  console.log(
    `${COUNT} developments, ${result.shown} drawn: timeline painted ${round(result.painted)} ms, sort switched ${round(result.sorted)} ms ` +
      `(median of ${RUNS}; painted ${result.paintedRuns.map(round).join(' ')}; sort ${result.sortedRuns.map(round).join(' ')})`,
  );
}
