// The sign-in page's first contentful paint in chromium against a static page of the same look
// (its own markup and style sheet, without its scripts and without the outside web fonts): once
// with the font host unreachable (its name does not resolve) and once with a stand-in for it on
// this machine that answers every request only after 2 s. Run through first-paint.sh, inside a
// network namespace of its own (it uses fixed ports).
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import https from 'node:https';
import os from 'node:os';
import path from 'node:path';
import type { Browser, Page } from 'playwright-core';
import {
  CHROMIUM,
  CHROMIUM_ARGS,
  HOST,
  PAGE_ORIGIN,
  PageServer,
  RUNS,
  buildsToMeasure,
  chromium,
  measureRun,
  measuredFor,
  isMain,
  list,
  machineLoad,
  median,
  medianRatio,
  ms,
  staticCopy,
  times,
  type Build,
  type Measured,
} from './page_bench.ts';

const FONT_HOSTS = ['fonts.googleapis.com', 'fonts.gstatic.com'];
const FONT_HOST_PORT = 8443;
const FONT_HOST_DELAY_MS = 2000;

export const FONT_CASES = [
  { name: 'font host unreachable', rules: FONT_HOSTS.map((host) => `MAP ${host} ~NOTFOUND`) },
  { name: `font host answering after ${FONT_HOST_DELAY_MS / 1000} s`, rules: FONT_HOSTS.map((host) => `MAP ${host} ${HOST}:${FONT_HOST_PORT}`) },
] as const;

/** A stand-in for the font hosts: every answer after the delay, a style sheet for the style sheet's path. */
async function startFontHost(): Promise<https.Server> {
  const folder = mkdtempSync(path.join(os.tmpdir(), 'quorvel-font-host-'));
  try {
    execFileSync('openssl', [
      'req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-days', '1', '-subj', `/CN=${FONT_HOSTS[0]}`,
      '-addext', `subjectAltName=${FONT_HOSTS.map((host) => `DNS:${host}`).join(',')}`,
      '-keyout', path.join(folder, 'key.pem'), '-out', path.join(folder, 'cert.pem'),
    ], { stdio: 'ignore' });
    const server = https.createServer({ key: readFileSync(path.join(folder, 'key.pem')), cert: readFileSync(path.join(folder, 'cert.pem')) }, (request, response) => {
      setTimeout(() => {
        if (!request.url?.startsWith('/css2')) return response.writeHead(404, { 'access-control-allow-origin': '*' }).end();
        response.writeHead(200, { 'content-type': 'text/css' });
        response.end(
          ['Noto Sans SC', 'Noto Serif SC']
            .map((family, i) => `@font-face { font-family: '${family}'; font-display: swap; src: url(https://${FONT_HOSTS[1]}/f${i}.woff2) format('woff2'); }`)
            .join('\n'),
        );
      }, FONT_HOST_DELAY_MS);
    });
    await new Promise<void>((resolve, reject) => {
      server.once('error', reject);
      server.listen(FONT_HOST_PORT, HOST, () => resolve());
    });
    return server;
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

const SIGN_IN = `${PAGE_ORIGIN}/login`;

/** The first contentful paint of a fresh page at `url`, from its navigation start. */
async function firstPaint(browser: Browser, url: string, save?: PageServer): Promise<number> {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, locale: 'en-US', ignoreHTTPSErrors: true });
  try {
    const page: Page = await context.newPage();
    await page.goto(url, { waitUntil: 'commit' });
    const painted = await page.evaluate(
      () =>
        new Promise<number>((resolve) => {
          new PerformanceObserver((entries) => {
            for (const entry of entries.getEntries()) if (entry.name === 'first-contentful-paint') resolve(entry.startTime);
          }).observe({ type: 'paint', buffered: true });
        }),
    );
    await page.getByLabel(/password/i).first().waitFor();
    if (save) save.addStatic('sign-in', await staticCopy(page));
    return painted;
  } finally {
    await context.close();
  }
}

export interface FirstPaintResult extends Measured<number> {
  name: string;
}

/** Both cases, every build and the static page, alternating, RUNS times; the last build gives the static page. */
export async function measureFirstPaint(builds: readonly Build[], server: PageServer): Promise<FirstPaintResult[]> {
  const fontHost = await startFontHost();
  const browsers = await Promise.all(
    FONT_CASES.map((fontCase) =>
      chromium.launch({ executablePath: CHROMIUM, args: [...CHROMIUM_ARGS, `--host-resolver-rules=${fontCase.rules.join(', ')}`] }),
    ),
  );
  const results = FONT_CASES.map((fontCase) => ({ name: fontCase.name, ...measuredFor<number>(builds) }));
  const own = builds[builds.length - 1];
  try {
    server.root = own.dist;
    await firstPaint(browsers[0], SIGN_IN, server);
    for (let run = 0; run < RUNS; run += 1) {
      for (const [index, result] of results.entries()) {
        await measureRun(result, builds, run, server, {
          page: () => firstPaint(browsers[index], SIGN_IN),
          staticPage: () => firstPaint(browsers[index], `${PAGE_ORIGIN}/__static/sign-in.html`),
        });
      }
    }
  } finally {
    await Promise.all(browsers.map((browser) => browser.close()));
    fontHost.closeAllConnections();
    await new Promise((done) => fontHost.close(done));
  }
  return results;
}

export function firstPaintLines(results: readonly FirstPaintResult[]): string[] {
  return results.flatMap(({ name, builds, yardstick }) => [
    `sign-in page, first contentful paint, ${name}: static ${ms(median(yardstick))} (${list(yardstick)})`,
    ...[...builds].map(([build, painted]) => `  ${build}: ${ms(median(painted))}, ${times(medianRatio(painted, yardstick))} the static page (${list(painted)})`),
  ]);
}

if (isMain(import.meta.url)) {
  console.log(`${machineLoad()} at the start; ${RUNS} runs`);
  const server = new PageServer();
  await server.start();
  try {
    for (const line of firstPaintLines(await measureFirstPaint(buildsToMeasure(), server))) console.log(line);
  } finally {
    await server.close();
  }
  console.log(`${machineLoad()} at the end`);
}
