// The workspace list with 1,000 monitors in chromium, against a static page of the same content
// (the page's own markup saved without its scripts): the entry from the loaded home page to the
// list painted, the stepping key's highlight shown, and what the minute's silent reload costs when
// nothing changed. The static page is the home page as the page shows it, whose click on "Topics"
// swaps in the markup the page shows after its own entry: no document is loaded on either side.
// Run through monitor-list.sh, inside a network namespace of its own (it uses the fixed ports).
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import type { Browser, BrowserContext, Page } from 'playwright-core';
import { OwnedProcess, assertPortFree } from '../e2e/harness/processes.ts';
import {
  CHROMIUM,
  CHROMIUM_ARGS,
  HOST,
  PAGE_ORIGIN,
  PAGE_PORT,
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
  percentOf,
  staticCopy,
  times,
  repoRoot,
  type Build,
  type Measured,
  type Reading,
} from './page_bench.ts';

const MONITORS = Number(process.env.MONITORS ?? 1000);
/** Route entries timed in each run; the run's figure is their median. */
const ENTRIES = Number(process.env.ENTRIES ?? 3);
/** Stepping key presses over all runs, at least 20 in each run: the 14th row down is already out of view. */
const PRESSES = Number(process.env.PRESSES ?? 100);
const PRESSES_PER_RUN = Math.max(20, Math.ceil(PRESSES / RUNS));
const serviceUrl = `http://${HOST}:${SERVICE_PORT}`;

const MINUTE = 60_000;
const HOUR = 60 * MINUTE;
const DAY = 24 * HOUR;
/** The fixture's clock: one list for the whole benchmark, so the silent reload sees it unchanged. */
const NOW = Date.now();

/**
 * How long ago a monitor last saw activity: from minutes to days, as in a list in daily use. Four
 * in ten were active within the hour, three within the day, two within three days and one before
 * that, so every form of the relative time is drawn, and the dates past three days.
 */
function activeAgo(i: number): number {
  const kind = i % 10;
  if (kind < 4) return (1 + ((i * 7) % 59)) * MINUTE + (i % 60) * 1000;
  if (kind < 7) return (1 + ((i * 5) % 23)) * HOUR;
  if (kind < 9) return (1 + (i % 3)) * DAY - (i % 50) * MINUTE;
  return (4 + (i % 20)) * DAY;
}

function monitors(changed = false) {
  return Array.from({ length: MONITORS }, (_, i) => ({
    id: `m-${String(i).padStart(4, '0')}`,
    title: changed && i === 0 ? 'Renamed topic' : `Topic ${i + 1}: ${['grid storage', 'port congestion', 'chip exports', 'rare earths'][i % 4]}`,
    createdAt: new Date(NOW - (30 + (i % 90)) * DAY).toISOString(),
    updatedAt: new Date(NOW - activeAgo(i)).toISOString(),
    sourceIds: Array.from({ length: i % 7 }, (_, s) => `src-${s}`),
    createStatus: i % 97 === 5 ? 'processing' : 'ready',
    isOfficial: i % 50 === 3,
    metrics: { newLast24h: i % 11, heatIndex: (i % 90) / 10, lastActivityAt: new Date(NOW - activeAgo(i)).toISOString() },
  }));
}

/** The list as the service answers it, unchanged. */
const MONITORS_LIST = monitors();
const MONITOR_IDS = MONITORS_LIST.map((monitor) => monitor.id);
const MONITOR_TITLES = MONITORS_LIST.map((monitor) => monitor.title);
const envelope = (data: unknown) => JSON.stringify({ code: 200, message: 'ok', data });
const ROWS = '[role="listbox"] [role="option"]';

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
  document.querySelector('${TOPICS_LINK}').click();
  return (await window.__paintedWhen('${ROWS}', ${count})) - start;
})()`;

const TOPICS_LINK = 'a[href="/app/monitors"]';
/** The rail's navigation, which marks the section shown. */
const RAIL_NAV = '[data-testid="nav-rail"] nav';

/** What the page's entry changes: the main region (the workspace in place of the home board) and the rail's marks. */
interface ListMarkup {
  main: string;
  rail: string;
}

/** The static home page's entry: the click on "Topics" swaps in the markup the page showed after its own. */
const SWAP_IN_LIST = (markup: ListMarkup) => `(() => {
  const markup = ${JSON.stringify(markup)};
  document.querySelector('${TOPICS_LINK}').addEventListener('click', (event) => {
    event.preventDefault();
    document.querySelector('main').outerHTML = markup.main;
    document.querySelector('${RAIL_NAV}').outerHTML = markup.rail;
  });
})()`;

/**
 * Watches each Alt+ArrowDown: from the key event, the frames until the row after the current one
 * is marked current and lies inside the list's view, and the time until that frame was drawn. A
 * frame's callbacks run before it is drawn, so what they see is what that frame shows.
 */
const WATCH_STEPS = `(() => {
  window.__steps = [];
  const LIMIT = 60;
  window.addEventListener('keydown', (event) => {
    if (event.key !== 'ArrowDown' || !event.altKey) return;
    const rows = [...document.querySelectorAll('${ROWS}')];
    const from = rows.findIndex((row) => row.getAttribute('aria-current') === 'true');
    const next = rows[(from + 1) % rows.length];
    const view = next.closest('[role="listbox"]').parentElement;
    const start = event.timeStamp;
    let frames = 0;
    const look = () => {
      frames += 1;
      const row = next.getBoundingClientRect();
      const box = view.getBoundingClientRect();
      const shown = next.getAttribute('aria-current') === 'true' && row.top >= box.top - 1 && row.bottom <= box.bottom + 1;
      if (shown) setTimeout(() => window.__steps.push({ frames, ms: performance.now() - start }), 0);
      else if (frames < LIMIT) requestAnimationFrame(look);
      else window.__steps.push({ frames: Infinity, ms: Infinity });
    };
    requestAnimationFrame(look);
  }, true);
})()`;

/** The static page's stepping: the current row's marks move to the next row, which is brought into view. */
const STATIC_STEPPING = `(() => {
  window.addEventListener('keydown', (event) => {
    if (event.key !== 'ArrowDown' || !event.altKey) return;
    event.preventDefault();
    const rows = [...document.querySelectorAll('${ROWS}')];
    const from = rows[rows.findIndex((row) => row.getAttribute('aria-current') === 'true')];
    const to = rows[(rows.indexOf(from) + 1) % rows.length];
    const classes = from.className;
    from.className = to.className;
    to.className = classes;
    from.removeAttribute('aria-current');
    from.setAttribute('aria-selected', 'false');
    to.setAttribute('aria-current', 'true');
    to.setAttribute('aria-selected', 'true');
    to.prepend(from.firstElementChild);
    to.scrollIntoView({ block: 'nearest' });
  });
})()`;

interface Step {
  frames: number;
  ms: number;
}

/** A run of a page: the median of its route entries and every press. */
interface ListRun {
  entry: number;
  steps: Step[];
}

export interface ListResult extends Measured<ListRun> {
  reloads: Map<string, { unchanged: Reload; changed: Reload }>;
}

interface Reload {
  commits: number;
  rows: number;
  mutations: number;
}

class Bench {
  listBody = envelope(MONITORS_LIST);
  listRequests = 0;
  private listMarkup: ListMarkup | null = null;

  constructor(
    private readonly browser: Browser,
    private readonly server: PageServer,
    private readonly session: unknown,
    private readonly sessionKey: string,
  ) {}

  async context(options: { session: boolean; clock?: boolean }): Promise<{ context: BrowserContext; page: Page }> {
    const context = await this.browser.newContext({
      viewport: { width: 1280, height: 800 },
      storageState: options.session
        ? { cookies: [], origins: [{ origin: PAGE_ORIGIN, localStorage: [{ name: this.sessionKey, value: JSON.stringify(this.session) }] }] }
        : undefined,
    });
    await context.addInitScript(PAINT_WATCH);
    if (options.clock) await context.addInitScript(RENDER_PROBE);
    await context.route(`${serviceUrl}/api/monitors?recentHours=168`, (route) => {
      this.listRequests += 1;
      return route.fulfill({ status: 200, contentType: 'application/json', body: this.listBody, headers: { 'Access-Control-Allow-Origin': '*' } });
    });
    const page = await context.newPage();
    if (options.clock) await page.clock.install();
    return { context, page };
  }

  private async home(page: Page) {
    await page.goto(`${PAGE_ORIGIN}/app/home`);
    await page.getByRole('link', { name: 'Topics' }).waitFor();
  }

  /** Enters the list from the home page; answers the time from the click to the list painted. */
  private async enter(page: Page): Promise<number> {
    const time = await page.evaluate<number>(timeEntry(MONITORS));
    // The overview writes the monitor it shows into the address; the list marks it then.
    await page.locator(`${ROWS}[aria-current="true"]`).waitFor();
    return time;
  }

  /**
   * Saves the static page: this checkout's home page as it stands when the entry starts, and the
   * markup its entry then shows (the main region and the rail's marks).
   */
  async saveStatic(): Promise<void> {
    const { context, page } = await this.context({ session: true });
    try {
      await this.home(page);
      this.server.addStatic('home', await staticCopy(page));
      await this.enter(page);
      this.listMarkup = await page.evaluate(
        (rail) => ({ main: document.querySelector('main')!.outerHTML, rail: document.querySelector(rail)!.outerHTML }),
        RAIL_NAV,
      );
    } finally {
      await context.close();
    }
  }

  /** The page's route entries and stepping presses in one run. */
  async appRun(presses: number): Promise<{ entry: number; steps: Step[] }> {
    const { context, page } = await this.context({ session: true });
    try {
      await this.home(page);
      const entries: number[] = [];
      for (let i = 0; i < ENTRIES; i += 1) {
        if (i > 0) {
          await page.getByRole('link', { name: 'Home' }).click();
          await page.getByRole('listbox', { name: 'Topics' }).waitFor({ state: 'detached' });
        }
        entries.push(await this.enter(page));
      }
      const steps = await this.step(page, presses, true);
      return { entry: median(entries), steps };
    } finally {
      await context.close();
    }
  }

  /** The same content as a static page: the home page loaded, the list swapped in on the click, then stepped. */
  async staticRun(presses: number): Promise<{ entry: number; steps: Step[] }> {
    const { context, page } = await this.context({ session: false });
    try {
      const entries: number[] = [];
      for (let i = 0; i < ENTRIES; i += 1) {
        await page.goto(`${PAGE_ORIGIN}/__static/home.html`);
        await page.locator(TOPICS_LINK).waitFor();
        await page.evaluate(SWAP_IN_LIST(this.listMarkup!));
        entries.push(await page.evaluate<number>(timeEntry(MONITORS)));
      }
      await page.evaluate(STATIC_STEPPING);
      const steps = await this.step(page, presses, false);
      return { entry: median(entries), steps };
    } finally {
      await context.close();
    }
  }

  /**
   * Real key presses, each once the previous one has settled: its row marked and, in the page, the
   * route on its monitor and the monitor's page drawn (its heading). A press that steps from an
   * unsettled page would measure the step before it, and a page still drawing an earlier monitor
   * when the next key comes can step from that one (see README).
   */
  private async step(page: Page, presses: number, routed: boolean): Promise<Step[]> {
    const currentRow = () => page.evaluate((rows) => [...document.querySelectorAll(rows)].findIndex((row) => row.getAttribute('aria-current') === 'true'), ROWS);
    const start = await currentRow();
    await page.evaluate(WATCH_STEPS);
    for (let i = 0; i < presses; i += 1) {
      const row = (start + i + 1) % MONITORS;
      await page.keyboard.press('Alt+ArrowDown');
      await page.waitForFunction((n) => (window as unknown as { __steps: Step[] }).__steps.length >= n, i + 1);
      await page
        .waitForFunction(
          ({ rows, index, id, title, routed }) =>
            document.querySelectorAll(rows)[index]?.getAttribute('aria-current') === 'true' &&
            (!routed ||
              (new URL(location.href).searchParams.get('monitor') === id &&
                [...document.querySelectorAll('main h1')].some((heading) => heading.textContent === title))),
          { rows: ROWS, index: row, id: MONITOR_IDS[row], title: MONITOR_TITLES[row], routed },
        )
        .catch(async (error: Error) => {
          const marked = await page.evaluate(
            (rows) => [...document.querySelectorAll(rows)].flatMap((element, index) => (element.getAttribute('aria-current') === 'true' ? [index] : [])),
            ROWS,
          );
          throw new Error(`press ${i + 1} did not settle on row ${row} (${page.url()}, rows marked: ${marked.join(' ')}): ${error.message}`);
        });
    }
    return page.evaluate(() => (window as unknown as { __steps: Step[] }).__steps);
  }

  /** The minute's reload, unchanged and then with one title changed (to show that the probe counts). */
  async reloads(): Promise<{ unchanged: Reload; changed: Reload }> {
    this.listBody = envelope(MONITORS_LIST);
    const { context, page } = await this.context({ session: true, clock: true });
    try {
      await this.home(page);
      await this.enter(page);
      await page.waitForTimeout(500);
      const reload = async (): Promise<Reload> => {
        const before = this.listRequests;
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
        while (this.listRequests === before) await page.waitForTimeout(20);
        await page.waitForTimeout(500);
        const end = await probe();
        const mutations = await page.evaluate(() => (window as unknown as { __mutations: number }).__mutations);
        return { commits: end.commits - start.commits, rows: end.rows - start.rows, mutations };
      };
      const unchanged = await reload();
      this.listBody = envelope(monitors(true));
      const changed = await reload();
      return { unchanged, changed };
    } finally {
      this.listBody = envelope(MONITORS_LIST);
      await context.close();
    }
  }
}

/** Every build, alternating, RUNS times; starts its own stand-in service on the fixed port. */
export async function measureMonitorList(builds: readonly Build[], server: PageServer): Promise<ListResult> {
  await assertPortFree(HOST, SERVICE_PORT, 'the benchmark starts its own stand-in service there');
  mkdirSync(path.join(repoRoot, 'e2e', 'test-results'), { recursive: true });
  const service = OwnedProcess.start(
    'the stand-in service',
    path.join(repoRoot, 'scripts', 'start-dev-service.sh'),
    [],
    { ...process.env, QUORVEL_DEV_SERVICE_PORT: String(SERVICE_PORT), QUORVEL_DEV_SERVICE_QUIET: '1' },
    path.join(repoRoot, 'e2e', 'test-results', 'bench-dev-service.log'),
  );
  const browser = await chromium.launch({ executablePath: CHROMIUM, headless: true, args: CHROMIUM_ARGS });
  const result: ListResult = { ...measuredFor<ListRun>(builds), reloads: new Map() };
  try {
    await service.waitForUrl(`${serviceUrl}/api/health`, 120_000);
    process.env.QUORVEL_E2E_SERVICE_URL = serviceUrl;
    process.env.QUORVEL_E2E_PAGE_URL = PAGE_ORIGIN;
    const { sessionRecordOf, SESSION_STORAGE_KEY, signInViaApi } = await import('../e2e/harness/fixtures.ts');
    const session = sessionRecordOf(await signInViaApi('demo@quorvel.test', 'quorvel-demo'));
    const bench = new Bench(browser, server, session, SESSION_STORAGE_KEY);
    server.root = builds[builds.length - 1].dist;
    await bench.saveStatic();
    for (let run = 0; run < RUNS; run += 1) {
      await measureRun(result, builds, run, server, {
        page: () => bench.appRun(PRESSES_PER_RUN),
        staticPage: () => bench.staticRun(PRESSES_PER_RUN),
      });
    }
    for (const build of builds) {
      server.root = build.dist;
      result.reloads.set(build.name, await bench.reloads());
    }
  } finally {
    await browser.close();
    await service.stop();
  }
  return result;
}

export const firstFrameShare = (steps: readonly Step[]) => steps.filter((step) => step.frames === 1).length / steps.length;

const shownTimes = (steps: readonly Step[]) => steps.map((step) => step.ms);

export const entries = (runs: readonly ListRun[]) => runs.map((run) => run.entry);
export const presses = (runs: readonly ListRun[]) => runs.flatMap((run) => run.steps);

export function monitorListLines({ builds, yardstick, reloads }: ListResult): string[] {
  const flat = { entry: entries(yardstick), steps: presses(yardstick) };
  const lines = [
    `${MONITORS} monitors, entry from the home page to the list painted: static ${ms(median(flat.entry))} (${list(flat.entry)})`,
    ...[...builds].map(([name, runs]) => {
      const entry = entries(runs);
      return `  ${name}: ${ms(median(entry))}, ${times(medianRatio(entry, flat.entry))} the static page (${list(entry)})`;
    }),
    `stepping key to its highlight shown in view (${flat.steps.length} presses): static in the first frame ${percentOf(firstFrameShare(flat.steps))}, ` +
      `median ${ms(median(shownTimes(flat.steps)))}`,
    ...[...builds].map(([name, runs]) => {
      const steps = presses(runs);
      const never = steps.filter((step) => !Number.isFinite(step.frames)).length;
      return (
        `  ${name}: in the first frame ${percentOf(firstFrameShare(steps))}, not in view within 60 frames ${never}, ` +
        `median ${ms(median(shownTimes(steps)))}, ${times(median(shownTimes(steps)) / median(shownTimes(flat.steps)))} the static page`
      );
    }),
  ];
  for (const [name, reload] of reloads) {
    const line = (what: string, figures: Reload) =>
      `  ${name}: silent reload, ${what}: ${figures.commits} commits, ${figures.rows} rows drawn, ${figures.mutations} DOM changes in the list`;
    lines.push(line('unchanged data', reload.unchanged), line('one title changed', reload.changed));
  }
  return lines;
}

export const LIST_FIGURES = {
  entry: `monitor list, ${MONITORS.toLocaleString('en')}, entry from home ÷ static`,
  firstFrame: 'stepping: highlight in the first frame after the key',
  stepping: 'stepping: key to highlight shown ÷ static',
};

/** The list's figures of one sitting, for every build. */
export function monitorListReadings({ builds, yardstick }: ListResult): Reading[] {
  const staticSteps = shownTimes(presses(yardstick));
  return [...builds].flatMap(([build, runs]) => [
    { figure: LIST_FIGURES.firstFrame, build, value: firstFrameShare(presses(runs)), format: percentOf },
    { figure: LIST_FIGURES.entry, build, value: medianRatio(entries(runs), entries(yardstick)), format: times },
    { figure: LIST_FIGURES.stepping, build, value: median(shownTimes(presses(runs))) / median(staticSteps), format: times },
  ]);
}

if (isMain(import.meta.url)) {
  await assertPortFree(HOST, PAGE_PORT, 'the benchmark serves the built page there');
  await benchInSittings(async (builds, server) => {
    const result = await measureMonitorList(builds, server);
    return { lines: monitorListLines(result), readings: monitorListReadings(result) };
  });
}
