// The end-to-end run: builds the page when it is missing, starts the stand-in service,
// serves the built page and starts chromium, runs every test file one after another
// with node:test, and stops all of it again, also when something fails on the way.
//
//   node --import tsx harness/run.ts [name ...]   (only test files whose name contains one of the names)
//
// The last line printed is "<n> passed, <n> failed".
import { cpSync, existsSync, mkdirSync, mkdtempSync, readdirSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { run } from 'node:test';
import { spec } from 'node:test/reporters';
import { chromium, type BrowserServer } from 'playwright-core';
import { assertPortFree, OwnedProcess, runCommand } from './processes.ts';
import {
  CHROMIUM_ARGS,
  CHROMIUM_PATH,
  ENV,
  frontendDir,
  frontendDist,
  HOST,
  LONGEST_TEST_MS,
  PAGE_PORT,
  repoRoot,
  resultsDir,
  SERVICE_PORT,
  testsDir,
} from './settings.ts';
import { startStaticServer } from './staticServer.ts';

type Closer = { name: string; close: () => Promise<void> };

const closers: Closer[] = [];
/** Ends the test processes when the run is interrupted. */
const interrupt = new AbortController();
let service: OwnedProcess | undefined;
let browserServer: BrowserServer | undefined;

function log(message: string): void {
  console.log(`[e2e] ${message}`);
}

function selectTestFiles(filters: string[]): string[] {
  const all = readdirSync(testsDir)
    .filter((name) => name.endsWith('.test.ts'))
    .sort();
  const chosen = filters.length === 0 ? all : all.filter((name) => filters.some((filter) => name.includes(filter)));
  if (chosen.length === 0) throw new Error(`no test file in ${testsDir} matches ${filters.join(', ')}`);
  return chosen.map((name) => path.join(testsDir, name));
}

async function teardown(): Promise<void> {
  while (closers.length > 0) {
    const closer = closers.pop()!;
    try {
      await closer.close();
    } catch (error) {
      console.error(`[e2e] stopping ${closer.name} failed: ${(error as Error).message}`);
    }
  }
}

// Last resort when the runner is ended without its teardown: nothing may outlive it.
process.on('exit', () => {
  service?.killNow();
  try {
    browserServer?.process().kill('SIGKILL');
  } catch {
    // already gone
  }
});
for (const signal of ['SIGINT', 'SIGTERM'] as const) {
  process.once(signal, () => {
    console.error(`[e2e] ${signal}: stopping`);
    interrupt.abort();
    void teardown().finally(() => process.exit(signal === 'SIGINT' ? 130 : 143));
  });
}

async function setUp(): Promise<Record<string, string>> {
  rmSync(resultsDir, { recursive: true, force: true });
  mkdirSync(resultsDir, { recursive: true });

  if (!existsSync(path.join(frontendDist, 'index.html'))) {
    log('building the front end');
    await runCommand(path.join(repoRoot, 'scripts', 'build-frontend.sh'), [frontendDir], repoRoot);
  }

  await assertPortFree(HOST, SERVICE_PORT, 'the run starts its own stand-in service there, where the built page sends its requests');
  await assertPortFree(HOST, PAGE_PORT, 'the run serves the built page there, an origin the stand-in service allows');

  const serviceUrl = `http://${HOST}:${SERVICE_PORT}`;
  service = OwnedProcess.start(
    'the stand-in service',
    path.join(repoRoot, 'scripts', 'start-dev-service.sh'),
    [],
    { ...process.env, QUORVEL_DEV_SERVICE_PORT: String(SERVICE_PORT), QUORVEL_DEV_SERVICE_QUIET: '1' },
    path.join(resultsDir, 'dev-service.log'),
  );
  const started = service;
  closers.push({ name: 'the stand-in service', close: () => started.stop() });
  await started.waitForUrl(`${serviceUrl}/api/health`, 120_000);

  // The run serves a copy of the page as built at its start: a build of the same checkout
  // running beside it (a developer's, or the machine kept busy on purpose) rewrites dist/
  // file by file and would otherwise hand the browser a half-written page.
  const servedDir = mkdtempSync(path.join(os.tmpdir(), 'quorvel-e2e-page-'));
  closers.push({ name: 'the copy of the page', close: async () => rmSync(servedDir, { recursive: true, force: true }) });
  cpSync(frontendDist, servedDir, { recursive: true });
  const page = await startStaticServer(servedDir, HOST, PAGE_PORT);
  closers.push({ name: 'the page server', close: () => page.close() });

  browserServer = await chromium.launchServer({
    executablePath: CHROMIUM_PATH,
    headless: true,
    args: CHROMIUM_ARGS,
    handleSIGINT: false,
    handleSIGTERM: false,
  });
  const browser = browserServer;
  closers.push({ name: 'chromium', close: () => browser.close() });

  log(`service ${serviceUrl} (pid ${started.pid}), page ${page.url}, chromium ${CHROMIUM_PATH} (pid ${browser.process().pid})`);
  return {
    [ENV.pageUrl]: page.url,
    [ENV.serviceUrl]: serviceUrl,
    [ENV.browserEndpoint]: browser.wsEndpoint(),
  };
}

/** Runs the files one after another (they share the service); answers the pass and fail counts. */
async function runTests(files: string[]): Promise<{ passed: number; failed: number }> {
  let passed = 0;
  let failed = 0;
  // A file that hangs fails after this long; a single test may set its own `timeout`, up to
  // LONGEST_TEST_MS (the answer-shape matrix allows itself that much on a loaded machine).
  const stream = run({ files, concurrency: 1, timeout: LONGEST_TEST_MS + 60_000, signal: interrupt.signal });
  stream.on('test:pass', (event) => {
    if (event.details.type !== 'suite' && !event.skip && !event.todo) passed += 1;
  });
  stream.on('test:fail', (event) => {
    if (event.details.type !== 'suite') failed += 1;
  });
  const reporter = stream.compose(new spec());
  reporter.pipe(process.stdout);
  await new Promise<void>((resolve, reject) => {
    reporter.once('end', resolve);
    reporter.once('error', reject);
  });
  return { passed, failed };
}

async function main(): Promise<number> {
  let counts = { passed: 0, failed: 0 };
  let setupFailed = false;
  try {
    const files = selectTestFiles(process.argv.slice(2));
    Object.assign(process.env, await setUp());
    counts = await runTests(files);
  } catch (error) {
    setupFailed = true;
    console.error(`[e2e] ${(error as Error).message}`);
  } finally {
    await teardown();
  }
  if (setupFailed && counts.failed === 0) counts.failed = 1;
  console.log(`${counts.passed} passed, ${counts.failed} failed`);
  return counts.failed > 0 ? 1 : 0;
}

process.exitCode = await main();
