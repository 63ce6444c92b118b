// What the page benchmarks share: chromium, the built page served from one of several build
// folders in turn, static copies of the page's own markup as the yardstick, and the figures as
// medians and ratios. A figure is always set against a static page of the same content measured
// in the same run: the machine is shared and its load changes from minute to minute.
import { readFileSync } from 'node:fs';
import http from 'node:http';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import type { Page } from 'playwright-core';
import { lookupFile } from '../e2e/harness/staticServer.ts';

export const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const e2eDir = path.join(repoRoot, 'e2e');
export const { chromium } = createRequire(path.join(e2eDir, 'package.json'))('playwright-core') as typeof import('playwright-core');
export const CHROMIUM = process.env.QUORVEL_E2E_CHROMIUM || '/usr/bin/chromium';
export const CHROMIUM_ARGS = ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking'];
export const HOST = '127.0.0.1';
/** The page's origin: one the stand-in service allows, and the one every build is served from. */
export const PAGE_PORT = 4173;
export const PAGE_ORIGIN = `http://${HOST}:${PAGE_PORT}`;
/** The built page sends its requests here (the API base is fixed when it is built). */
export const SERVICE_PORT = 8787;

export const RUNS = Number(process.env.RUNS ?? 10);

/**
 * A built front end to measure: this checkout's (or AFTER=<folder>), and with BEFORE=<folder> an
 * older build beside it.
 * The static yardstick is saved from this checkout's page and serves every build: the fastest
 * static page of the content, so a build is never measured against a yardstick it made slower.
 */
export interface Build {
  name: string;
  dist: string;
}

export function buildsToMeasure(): Build[] {
  const builds = [{ name: 'after', dist: path.resolve(process.env.AFTER ?? path.join(repoRoot, 'frontend/dist')) }];
  const before = process.env.BEFORE;
  if (before) builds.unshift({ name: 'before', dist: path.resolve(before) });
  return builds;
}

/** The builds and the yardstick in the order of one run: every run starts with the next one, so none always goes first. */
export function inTurn<T>(items: readonly T[], run: number): T[] {
  return items.map((_, index) => items[(index + run) % items.length]);
}

/** One figure's values, one a run: each build's page and the static page. */
export interface Measured<T> {
  builds: Map<string, T[]>;
  yardstick: T[];
}

export const measuredFor = <T>(builds: readonly Build[]): Measured<T> => ({
  builds: new Map(builds.map((build) => [build.name, [] as T[]])),
  yardstick: [],
});

/**
 * One run of a figure: every build's page and the static page in this run's turn, the page
 * server serving each build's files in its turn (the static page's are the last build's).
 */
export async function measureRun<T>(
  measured: Measured<T>,
  builds: readonly Build[],
  run: number,
  server: PageServer,
  measure: { page: () => Promise<T>; staticPage: () => Promise<T> },
): Promise<void> {
  const own = builds[builds.length - 1];
  for (const build of inTurn([...builds, null], run)) {
    server.root = (build ?? own).dist;
    try {
      if (build) measured.builds.get(build.name)!.push(await measure.page());
      else measured.yardstick.push(await measure.staticPage());
    } catch (error) {
      throw new Error(`run ${run + 1}, ${build ? `the build "${build.name}"` : 'the static page'}: ${(error as Error).message}`, { cause: error });
    }
  }
}

/** Serves one build folder at a time the way the shell looks files up, and static pages by name. */
export class PageServer {
  root = '';
  /** Markup put at the start of every HTML document's head it serves (the page's and the static ones). */
  headStart = '';
  /** Called with each body posted to /__report/<name> (a page's beacons). */
  onReport: ((name: string, body: string) => void) | null = null;
  private readonly statics = new Map<string, string>();
  private server: http.Server | null = null;

  addStatic(name: string, html: string): string {
    this.statics.set(name, html);
    return `${PAGE_ORIGIN}/__static/${name}.html`;
  }

  hasStatic(name: string): boolean {
    return this.statics.has(name);
  }

  start(): Promise<void> {
    this.server = http.createServer((request, response) => {
      void (async () => {
        const url = request.url ?? '/';
        const report = /^\/__report\/([\w-]+)$/.exec(url);
        if (report && request.method === 'POST') {
          let body = '';
          for await (const chunk of request) body += String(chunk);
          response.writeHead(204).end();
          this.onReport?.(report[1], body);
          return;
        }
        const saved = /^\/__static\/([\w-]+)\.html$/.exec(url);
        if (saved) {
          const html = this.statics.get(saved[1]);
          response.writeHead(html ? 200 : 404, { 'Content-Type': 'text/html; charset=utf-8', 'Cache-Control': 'no-store' });
          response.end(html ? this.withHeadStart(html) : '');
          return;
        }
        const file = await lookupFile(this.root, url);
        if (!file) {
          response.writeHead(400).end();
          return;
        }
        const type = CONTENT_TYPES[path.extname(file)] ?? 'application/octet-stream';
        response.writeHead(200, { 'Content-Type': type, 'Cache-Control': 'no-store' });
        response.end(type.startsWith('text/html') ? this.withHeadStart(readFileSync(file, 'utf8')) : readFileSync(file));
      })().catch(() => response.destroy());
    });
    return new Promise((resolve, reject) => {
      this.server!.once('error', reject);
      this.server!.listen(PAGE_PORT, HOST, () => resolve());
    });
  }

  private withHeadStart(html: string): string {
    return this.headStart ? html.replace(/<head[^>]*>/i, (head) => head + this.headStart) : html;
  }

  close(): Promise<void> {
    return new Promise((done) => {
      if (!this.server) return done();
      this.server.closeAllConnections();
      this.server.close(() => done());
    });
  }
}

const CONTENT_TYPES: Record<string, string> = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json; charset=utf-8',
  '.webmanifest': 'application/manifest+json; charset=utf-8',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.webp': 'image/webp',
  '.woff2': 'font/woff2',
};

/**
 * The page as it stands, saved as a static page: its own markup and style sheet, without its
 * scripts and without anything from another host (the web fonts), so it shows the same content
 * with nothing to run and nothing to wait for.
 */
export function staticCopy(page: Page): Promise<string> {
  return page.evaluate(() => {
    const copy = document.documentElement.cloneNode(true) as HTMLElement;
    for (const element of Array.from(copy.querySelectorAll('script, noscript, link[rel="modulepreload"]'))) element.remove();
    for (const link of Array.from(copy.querySelectorAll<HTMLLinkElement>('link[href]'))) {
      if (new URL(link.getAttribute('href') ?? '', location.href).origin !== location.origin) link.remove();
    }
    return `<!doctype html>\n${copy.outerHTML}`;
  });
}

export function median(values: readonly number[]): number {
  const sorted = values.filter((value) => Number.isFinite(value)).sort((a, b) => a - b);
  if (sorted.length === 0) return NaN;
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

/** The median of the runs' own ratios, which holds up better than a ratio of medians when the load changes. */
export function medianRatio(app: readonly number[], yardstick: readonly number[]): number {
  if (app.length !== yardstick.length) throw new Error('a ratio needs one yardstick per run');
  return median(app.map((value, run) => value / yardstick[run]));
}

export const ms = (value: number) => (Number.isFinite(value) ? `${Math.round(value)} ms` : '–');
export const times = (value: number) => (Number.isFinite(value) ? `${value.toFixed(2)}×` : '–');
export const list = (values: readonly number[]) => values.map((value) => (Number.isFinite(value) ? Math.round(value) : '–')).join(' ');

/**
 * The machine's load, printed at the start and the end of every sitting: the load averages over 1,
 * 5 and 15 minutes and, from /proc/loadavg where there is one, the processes running at that moment.
 */
export function machineLoad(): string {
  const [one, five, fifteen] = os.loadavg().map((value) => value.toFixed(2));
  let running = '';
  try {
    running = `, ${readFileSync('/proc/loadavg', 'utf8').split(' ')[3].split('/')[0]} running`;
  } catch {
    // Not Linux: the averages alone.
  }
  return `load average ${one} ${five} ${fifteen} on ${os.cpus().length} cores${running}`;
}

/**
 * Sittings of a whole benchmark (all its runs each time), at least three: one sitting's ratio moves
 * with a few milliseconds of load, so a figure is quoted as the median of the sittings' ratios and
 * their spread, never from one sitting.
 */
export const SITTINGS = Number(process.env.SITTINGS ?? 3);

/** One figure of one build in one sitting, and how it reads. */
export interface Reading {
  figure: string;
  build: string;
  value: number;
  format: (value: number) => string;
}

export const percentOf = (share: number) => (Number.isFinite(share) ? `${Math.round(share * 100)} %` : '–');

/**
 * Runs `sitting` SITTINGS times, printing each one's lines between the machine's load at its start
 * and at its end, and answers every sitting's readings.
 */
export async function inSittings(sitting: (index: number) => Promise<{ lines: string[]; readings: Reading[] }>): Promise<Reading[][]> {
  const readings: Reading[][] = [];
  for (let index = 0; index < SITTINGS; index += 1) {
    const name = `sitting ${index + 1} of ${SITTINGS}`;
    console.log(`${name}: ${machineLoad()} at the start; ${RUNS} runs`);
    const result = await sitting(index);
    for (const line of result.lines) console.log(`  ${line}`);
    console.log(`${name}: ${machineLoad()} at the end`);
    readings.push(result.readings);
  }
  return readings;
}

/**
 * A benchmark taken on its own: the built page served, its sittings run against it, then every
 * figure's median and spread over them.
 */
export async function benchInSittings(
  sitting: (builds: readonly Build[], server: PageServer) => Promise<{ lines: string[]; readings: Reading[] }>,
): Promise<void> {
  const server = new PageServer();
  await server.start();
  const builds = buildsToMeasure();
  try {
    const sittings = await inSittings(() => sitting(builds, server));
    console.log('');
    console.log(spreadTable(sittings, builds.map((build) => build.name)));
  } finally {
    await server.close();
  }
}

/** A figure of a build over the sittings: "median (lowest–highest)". */
export function spreadOf(sittings: readonly Reading[][], figure: string, build: string): string {
  const values = sittings.flatMap((readings) => readings.filter((reading) => reading.figure === figure && reading.build === build));
  if (values.length === 0) return '–';
  const { format } = values[0];
  const numbers = values.map((reading) => reading.value).filter((value) => Number.isFinite(value));
  if (numbers.length === 0) return '–';
  const low = Math.min(...numbers);
  const high = Math.max(...numbers);
  return low === high ? format(low) : `${format(median(numbers))} (${format(low)}–${format(high)})`;
}

/** Every figure as the median and spread of its sittings, one column a build, and each sitting's values. */
export function spreadTable(sittings: readonly Reading[][], builds: readonly string[]): string {
  const figures = [...new Set(sittings.flat().map((reading) => reading.figure))];
  const each = (figure: string, build: string) =>
    sittings
      .map((readings) => readings.find((reading) => reading.figure === figure && reading.build === build))
      .map((reading) => (reading ? reading.format(reading.value) : '–'))
      .join(' ');
  return table([
    [`figure, median (lowest–highest) of ${sittings.length} sittings`, ...builds, ...builds.map((build) => `${build}, each sitting`)],
    ...figures.map((figure) => [figure, ...builds.map((build) => spreadOf(sittings, figure, build)), ...builds.map((build) => each(figure, build))]),
  ]);
}

/** Resolves in the page once `count` elements match `selector` (and, when given, the first has the
 * attribute value) and the frame showing them has been drawn, with the page's clock at that moment. */
export const PAINT_WATCH = `
window.__paintedWhen = (selector, count, first) => new Promise((resolve) => {
  const ready = () => {
    const found = document.querySelectorAll(selector);
    return found.length >= count && (!first || found[0].getAttribute(first.attribute) === first.value);
  };
  const settle = () => requestAnimationFrame(() => setTimeout(() => resolve(performance.now()), 0));
  if (ready()) return settle();
  const observer = new MutationObserver(() => {
    if (ready()) { observer.disconnect(); settle(); }
  });
  observer.observe(document.documentElement, { childList: true, subtree: true, attributes: true });
});`;

export interface PaintedWhen {
  selector: string;
  count: number;
  first?: { attribute: string; value: string };
}

/** The page's clock once the watched content is painted (from the navigation start of its document). */
export function paintedWhen(page: Page, watch: PaintedWhen): Promise<number> {
  return page.evaluate(
    ({ selector, count, first }) =>
      (window as unknown as { __paintedWhen: (s: string, c: number, f?: PaintedWhen['first']) => Promise<number> }).__paintedWhen(
        selector,
        count,
        first,
      ),
    watch,
  );
}

/** Lines of a table: a label column and right-aligned value columns. */
export function table(rows: ReadonlyArray<readonly string[]>): string {
  const widths = rows[0].map((_, column) => Math.max(...rows.map((row) => (row[column] ?? '').length)));
  return rows
    .map((row) => row.map((cell, column) => (column === 0 ? cell.padEnd(widths[0]) : cell.padStart(widths[column]))).join('   '))
    .join('\n');
}

/** True when this module file is the program node was started with. */
export function isMain(moduleUrl: string): boolean {
  return process.argv[1] !== undefined && path.resolve(process.argv[1]) === fileURLToPath(moduleUrl);
}
