// The sign-in page's first contentful paint in chromium, the page opened at the bare address as the
// client opens it, against a static page of the same look (its own markup and style sheet, without
// its scripts and without the outside web fonts): once with the font host unreachable (its name
// does not resolve) and once with a stand-in for it on this machine that answers every request
// only after 2 s. Run through first-paint.sh, inside a network namespace of its own (fixed ports).
import { execFileSync, spawn, type ChildProcess } from 'node:child_process';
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
  benchInSittings,
  chromium,
  measureRun,
  measuredFor,
  isMain,
  list,
  median,
  medianRatio,
  ms,
  staticCopy,
  times,
  type Build,
  type Measured,
  type Reading,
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

/**
 * Where the client opens: the bare address, which signed out leads to the sign-in page (the shell
 * opens "/index.html", an unknown path that leads there the same way).
 */
const SIGN_IN = `${PAGE_ORIGIN}/`;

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

/**
 * The switches the driven browser runs with (its driver adds them to ours), so that the two
 * browsers differ only in what is attached to the page: among them no extensions and no paint
 * holding, both of which would add the same time to every page, static or not.
 */
const DRIVEN_SWITCHES = [
  '--disable-field-trial-config', '--disable-background-networking', '--disable-background-timer-throttling',
  '--disable-backgrounding-occluded-windows', '--disable-back-forward-cache', '--disable-breakpad',
  '--disable-client-side-phishing-detection', '--disable-component-extensions-with-background-pages',
  '--disable-component-update', '--no-default-browser-check', '--disable-default-apps', '--disable-dev-shm-usage',
  '--disable-extensions',
  '--disable-features=AvoidUnnecessaryBeforeUnloadCheckSync,DestroyProfileOnBrowserClose,DialMediaRouteProvider,GlobalMediaControls,HttpsUpgrades,LensOverlay,MediaRouter,PaintHolding,ThirdPartyStoragePartitioning,BlockOriginHeaderModificationOnRedirect,AvoidCorsURLLoaderRestartOnRedirect,Translate,AutoDeElevate,OptimizationHints,NetworkTimeServiceQuerying,AimEnabled',
  '--allow-pre-commit-input', '--disable-hang-monitor', '--disable-ipc-flooding-protection', '--disable-popup-blocking',
  '--disable-prompt-on-repost', '--disable-renderer-backgrounding', '--force-color-profile=srgb', '--metrics-recording-only',
  '--password-store=basic', '--use-mock-keychain', '--no-service-autorun', '--disable-sync', '--enable-unsafe-swiftshader',
  '--headless', '--hide-scrollbars', '--mute-audio',
  '--blink-settings=primaryHoverType=2,availableHoverTypes=2,primaryPointerType=4,availablePointerTypes=4',
];

/**
 * A chromium whose pages nothing is attached to: the benchmark speaks only to the browser itself
 * (its own DevTools socket, at the browser's level) to open each address in a fresh context, and
 * never to the page. The page server puts a paint observer at the start of every document's head
 * (the page's and the static one alike) that posts the paint's time back. A page driven through a
 * debugger connection, as in the browser above, pays for things a user's browser never does (the
 * page's first stack traces alone cost about 20 ms); a static page, which runs no script, does not.
 */
class PlainBrowser {
  private next = 1;
  private readonly waiting = new Map<number, { resolve: (result: Record<string, unknown>) => void; reject: (error: Error) => void }>();

  private constructor(
    private readonly process: ChildProcess,
    private readonly profile: string,
    private readonly socket: WebSocket,
  ) {
    socket.addEventListener('message', (event) => {
      const message = JSON.parse(String(event.data)) as { id?: number; result?: Record<string, unknown>; error?: { message: string } };
      const call = message.id === undefined ? undefined : this.waiting.get(message.id);
      if (!call) return;
      this.waiting.delete(message.id!);
      if (message.error) call.reject(new Error(message.error.message));
      else call.resolve(message.result ?? {});
    });
  }

  static async launch(rules: readonly string[]): Promise<PlainBrowser> {
    const profile = mkdtempSync(path.join(os.tmpdir(), 'quorvel-first-paint-'));
    const child = spawn(
      CHROMIUM,
      [
        ...DRIVEN_SWITCHES,
        ...CHROMIUM_ARGS,
        '--remote-debugging-port=0',
        `--user-data-dir=${profile}`,
        '--window-size=1280,800',
        '--lang=en-US',
        '--ignore-certificate-errors',
        `--host-resolver-rules=${rules.join(', ')}`,
        'about:blank',
      ],
      { stdio: ['ignore', 'ignore', 'pipe'], detached: true },
    );
    const address = await new Promise<string>((resolve, reject) => {
      let said = '';
      child.stderr!.on('data', (chunk: Buffer) => {
        said += String(chunk);
        const found = /DevTools listening on (ws:\/\/\S+)/.exec(said);
        if (found) resolve(found[1]);
      });
      child.once('exit', (code) => reject(new Error(`chromium ended (${code}) before it listened: ${said.slice(-400)}`)));
    });
    child.stderr!.resume();
    const socket = new WebSocket(address);
    await new Promise((resolve, reject) => {
      socket.addEventListener('open', resolve, { once: true });
      socket.addEventListener('error', reject, { once: true });
    });
    return new PlainBrowser(child, profile, socket);
  }

  private call(method: string, params: Record<string, unknown> = {}, sessionId?: string): Promise<Record<string, unknown>> {
    const id = this.next++;
    return new Promise((resolve, reject) => {
      this.waiting.set(id, { resolve, reject });
      this.socket.send(JSON.stringify({ id, method, params, ...(sessionId ? { sessionId } : {}) }));
    });
  }

  /** The first contentful paint of `url` in a fresh context of its own, as its page reports it. */
  async firstPaint(server: PageServer, url: string): Promise<number> {
    const { browserContextId } = await this.call('Target.createBrowserContext');
    try {
      const painted = new Promise<number>((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error(`no first paint of ${url} within 30 s`)), 30_000);
        server.onReport = (name, body) => {
          if (name !== 'first-paint') return;
          clearTimeout(timer);
          resolve(Number(body));
        };
      });
      // The page is opened blank first and then sent to the address, as a driven browser does, so
      // its process already runs when the navigation starts; the session that sends it there
      // enables nothing and leaves at once.
      const { targetId } = await this.call('Target.createTarget', { url: 'about:blank', browserContextId });
      const { sessionId } = await this.call('Target.attachToTarget', { targetId, flatten: true });
      await this.call('Page.navigate', { url }, sessionId as string);
      await this.call('Target.detachFromTarget', { sessionId });
      return await painted;
    } finally {
      server.onReport = null;
      await this.call('Target.disposeBrowserContext', { browserContextId });
    }
  }

  async close(): Promise<void> {
    this.socket.close();
    const ended = new Promise((done) => this.process.once('exit', done));
    try {
      process.kill(-this.process.pid!, 'SIGKILL');
    } catch {
      // Already gone.
    }
    if (this.process.exitCode === null && this.process.signalCode === null) await ended;
    rmSync(this.profile, { recursive: true, force: true });
  }
}

const PAINT_REPORTER = `<script>new PerformanceObserver(function (list) { list.getEntries().forEach(function (entry) { if (entry.name === 'first-contentful-paint') navigator.sendBeacon('/__report/first-paint', String(entry.startTime)); }); }).observe({ type: 'paint', buffered: true });</script>`;

export const PAINT_METHODS = ['a browser driven through its debugger connection', 'a plain browser, nothing attached'] as const;

export interface FirstPaintResult extends Measured<number> {
  name: string;
  method: (typeof PAINT_METHODS)[number];
}

/**
 * Both cases, every build and the static page, alternating, RUNS times, in the driven browser and
 * then in plain ones (results in that order); the last build gives the static page.
 */
export async function measureFirstPaint(builds: readonly Build[], server: PageServer): Promise<FirstPaintResult[]> {
  const fontHost = await startFontHost();
  const browsers = await Promise.all(
    FONT_CASES.map((fontCase) =>
      chromium.launch({ executablePath: CHROMIUM, args: [...CHROMIUM_ARGS, `--host-resolver-rules=${fontCase.rules.join(', ')}`] }),
    ),
  );
  const results: FirstPaintResult[] = PAINT_METHODS.flatMap((method) =>
    FONT_CASES.map((fontCase) => ({ name: fontCase.name, method, ...measuredFor<number>(builds) })),
  );
  const own = builds[builds.length - 1];
  const plain: PlainBrowser[] = [];
  try {
    server.root = own.dist;
    await firstPaint(browsers[0], SIGN_IN, server);
    const staticSignIn = `${PAGE_ORIGIN}/__static/sign-in.html`;
    for (let run = 0; run < RUNS; run += 1) {
      for (const [index] of FONT_CASES.entries()) {
        await measureRun(results[index], builds, run, server, {
          page: () => firstPaint(browsers[index], SIGN_IN),
          staticPage: () => firstPaint(browsers[index], staticSignIn),
        });
      }
    }
    await Promise.all(browsers.map((browser) => browser.close()));
    server.headStart = PAINT_REPORTER;
    for (const fontCase of FONT_CASES) plain.push(await PlainBrowser.launch(fontCase.rules));
    server.root = own.dist;
    await plain[0].firstPaint(server, SIGN_IN);
    for (let run = 0; run < RUNS; run += 1) {
      for (const [index] of FONT_CASES.entries()) {
        await measureRun(results[FONT_CASES.length + index], builds, run, server, {
          page: () => plain[index].firstPaint(server, SIGN_IN),
          staticPage: () => plain[index].firstPaint(server, staticSignIn),
        });
      }
    }
  } finally {
    server.headStart = '';
    await Promise.all(plain.map((browser) => browser.close()));
    await Promise.all(browsers.map((browser) => browser.close().catch(() => {})));
    fontHost.closeAllConnections();
    await new Promise((done) => fontHost.close(done));
  }
  return results;
}

export function firstPaintLines(results: readonly FirstPaintResult[]): string[] {
  return results.flatMap(({ name, method, builds, yardstick }) => [
    `sign-in page, first contentful paint, ${name}, ${method}: static ${ms(median(yardstick))} (${list(yardstick)})`,
    ...[...builds].map(([build, painted]) => `  ${build}: ${ms(median(painted))}, ${times(medianRatio(painted, yardstick))} the static page (${list(painted)})`),
  ]);
}

export const firstPaintFigure = (name: string, method: string) => `sign-in first paint ÷ static, ${name}, ${method}`;

/** The first paint's figures of one sitting, for every build. */
export function firstPaintReadings(results: readonly FirstPaintResult[]): Reading[] {
  return results.flatMap(({ name, method, builds, yardstick }) =>
    [...builds].map(([build, painted]) => ({ figure: firstPaintFigure(name, method), build, value: medianRatio(painted, yardstick), format: times })),
  );
}

if (isMain(import.meta.url)) {
  await benchInSittings(async (builds, server) => {
    const results = await measureFirstPaint(builds, server);
    return { lines: firstPaintLines(results), readings: firstPaintReadings(results) };
  });
}
