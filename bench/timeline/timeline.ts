// The overview's development timeline in chromium: a monitor with 2,000 developments over 90
// days, with the page size the overview asks for (50 drawn) and with every development answered
// (2,000 drawn). The service's answers come from memory, so the figures are the page's own work:
// from navigation start to the timeline painted, and from a click on the sort toggle to the
// re-sorted timeline painted. Each against a static page of the same content: the page's own
// markup saved without its scripts, whose sort click swaps in the markup of the sorted column.
import http from 'node:http';
import type { Browser } from 'playwright-core';
import { buildSessionRecord } from '../../frontend/src/foundation/session/authSession.ts';
import {
  CHROMIUM,
  CHROMIUM_ARGS,
  HOST,
  PAGE_ORIGIN,
  PAINT_WATCH,
  PageServer,
  RUNS,
  SERVICE_PORT,
  benchInSittings,
  chromium,
  measureRun,
  measuredFor,
  isMain,
  list,
  median,
  medianRatio,
  ms,
  paintedWhen,
  staticCopy,
  times,
  type Build,
  type Measured,
  type Reading,
} from '../page_bench.ts';

const COUNT = 2000;
const DAYS = 90;
const MONITOR_ID = 'bench-monitor';
export const TIMELINE_SIZES = [50, COUNT] as const;

const now = Date.now();
const iso = (at: number) => new Date(at).toISOString();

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

/** Whether the service answers the page size asked for (50) or every development. */
let pageSizeHonoured = true;

function answer(pathname: string, search: URLSearchParams): unknown {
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
    const ordered = search.get('sort') === 'updated' ? byUpdate : developments;
    const size = pageSizeHonoured ? Number(search.get('pageSize') ?? 20) : ordered.length;
    return { items: ordered.slice(0, size), total: ordered.length };
  }
  if (pathname.endsWith('/gate-decisions')) return { items: [], total: 12 };
  return null;
}

const CORS = { 'access-control-allow-origin': PAGE_ORIGIN, 'access-control-allow-headers': '*', 'access-control-allow-methods': '*' };

/** The service, answering from memory on the port the built page asks. */
function startService(): Promise<http.Server> {
  const server = http.createServer((request, response) => {
    if (request.method === 'OPTIONS') return response.writeHead(204, CORS).end();
    const url = new URL(request.url ?? '/', `http://${HOST}`);
    const data = answer(url.pathname.replace(/^\/api/, ''), url.searchParams);
    response.writeHead(200, { ...CORS, 'content-type': 'application/json' });
    response.end(JSON.stringify({ code: 200, message: 'ok', data }));
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(SERVICE_PORT, HOST, () => resolve(server));
  });
}

interface Figures {
  painted: number;
  sorted: number;
}

/** The developments column of the overview: the section around the sort toggle and the timeline. */
const COLUMN = 'section:has(> div [aria-pressed]):has([data-development-id])';

const entries = (count: number, first?: string) => ({
  selector: '[data-development-id]',
  count,
  first: first ? { attribute: 'data-development-id', value: first } : undefined,
});

/** The static page of each size and the markup of its column after the sort, saved from this checkout's page. */
const sortedColumns = new Map<number, string>();
const staticName = (shown: number) => `timeline-${shown}`;

async function newPage(browser: Browser, session: boolean) {
  const context = await browser.newContext({ viewport: { width: 1440, height: 900 }, timezoneId: 'Asia/Shanghai', locale: 'en-US' });
  if (session) {
    await context.addInitScript(
      ([key, value]) => window.localStorage.setItem(key, value),
      ['quorvel_auth', JSON.stringify(buildSessionRecord('bench-token', user as never, false))],
    );
  }
  await context.addInitScript(PAINT_WATCH);
  return { context, page: await context.newPage() };
}

/** Clicks the sort toggle's "Latest" and answers the time until the re-sorted timeline is painted. */
function timeSort(page: import('playwright-core').Page, shown: number): Promise<number> {
  return page.evaluate(async (watch) => {
    const toggle = [...document.querySelectorAll('button')].find((button) => button.textContent === 'Latest')!;
    const start = performance.now();
    const done = (window as unknown as { __paintedWhen: (s: string, c: number, f: unknown) => Promise<number> }).__paintedWhen(
      watch.selector,
      watch.count,
      watch.first,
    );
    toggle.click();
    return (await done) - start;
  }, entries(shown, byUpdate[0].id));
}

/** The page: painted, then sorted; with `save`, its static copies are saved on the way. */
async function appRun(browser: Browser, shown: number, save?: PageServer): Promise<Figures> {
  const { context, page } = await newPage(browser, true);
  try {
    await page.goto(`${PAGE_ORIGIN}/app/monitors?monitor=${MONITOR_ID}`);
    const painted = await paintedWhen(page, entries(shown));
    if (save) save.addStatic(staticName(shown), await staticCopy(page));
    const sorted = await timeSort(page, shown);
    if (save) sortedColumns.set(shown, await page.evaluate((column) => document.querySelector(column)!.outerHTML, COLUMN));
    return { painted, sorted };
  } finally {
    await context.close();
  }
}

/** The static page: opened, then sorted by swapping in the column's markup after the page's sort. */
async function staticRun(browser: Browser, shown: number): Promise<Figures> {
  const { context, page } = await newPage(browser, false);
  try {
    await page.goto(`${PAGE_ORIGIN}/__static/${staticName(shown)}.html`);
    const painted = await paintedWhen(page, entries(shown));
    await page.evaluate(
      ({ selector, sortedColumn }) => {
        const toggle = [...document.querySelectorAll('button')].find((button) => button.textContent === 'Latest')!;
        const column = document.querySelector(selector)!;
        toggle.addEventListener('click', () => {
          column.outerHTML = sortedColumn;
        });
      },
      { selector: COLUMN, sortedColumn: sortedColumns.get(shown)! },
    );
    const sorted = await timeSort(page, shown);
    return { painted, sorted };
  } finally {
    await context.close();
  }
}

export interface TimelineResult extends Measured<Figures> {
  shown: number;
}

/** Every build, both sizes and the static page, alternating, RUNS times; the last build gives the static page. */
export async function measureTimeline(builds: readonly Build[], server: PageServer): Promise<TimelineResult[]> {
  const service = await startService();
  const browser = await chromium.launch({ executablePath: CHROMIUM, args: CHROMIUM_ARGS });
  const results = TIMELINE_SIZES.map((shown) => ({ shown, ...measuredFor<Figures>(builds) }));
  const own = builds[builds.length - 1];
  try {
    for (const shown of TIMELINE_SIZES) {
      pageSizeHonoured = shown < COUNT;
      server.root = own.dist;
      await appRun(browser, shown, server);
    }
    for (let run = 0; run < RUNS; run += 1) {
      for (const result of results) {
        pageSizeHonoured = result.shown < COUNT;
        await measureRun(result, builds, run, server, {
          page: () => appRun(browser, result.shown),
          staticPage: () => staticRun(browser, result.shown),
        });
      }
    }
  } finally {
    await browser.close();
    await new Promise((done) => service.close(done));
  }
  return results;
}

export function timelineLines(results: readonly TimelineResult[]): string[] {
  return results.flatMap(({ shown, builds, yardstick }) =>
    (['painted', 'sorted'] as const).flatMap((key) => {
      const flat = yardstick.map((figure) => figure[key]);
      const what = `${COUNT} developments, ${shown} drawn, ${key === 'painted' ? 'timeline painted' : 'sort switched'}`;
      return [
        `${what}: static ${ms(median(flat))} (${list(flat)})`,
        ...[...builds].map(([name, figures]) => {
          const own = figures.map((figure) => figure[key]);
          return `  ${name}: ${ms(median(own))}, ${times(medianRatio(own, flat))} the static page (${list(own)})`;
        }),
      ];
    }),
  );
}

export const timelineFigure = (shown: number, key: keyof Figures) =>
  `timeline, ${shown.toLocaleString('en')} of ${COUNT.toLocaleString('en')} drawn, ${key === 'painted' ? 'painted' : 'sort switch'} ÷ static`;

/** The timeline's figures of one sitting, for every build. */
export function timelineReadings(results: readonly TimelineResult[]): Reading[] {
  return results.flatMap(({ shown, builds, yardstick }) =>
    (['painted', 'sorted'] as const).flatMap((key) =>
      [...builds].map(([build, figures]) => ({
        figure: timelineFigure(shown, key),
        build,
        value: medianRatio(
          figures.map((figure) => figure[key]),
          yardstick.map((figure) => figure[key]),
        ),
        format: times,
      })),
    ),
  );
}

if (isMain(import.meta.url)) {
  await benchInSittings(async (builds, server) => {
    const results = await measureTimeline(builds, server);
    return { lines: timelineLines(results), readings: timelineReadings(results) };
  });
}
