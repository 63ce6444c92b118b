// One lane of the end-to-end run, started by harness/run.ts: its own stand-in service, page server
// and chromium on the fixed ports (in a network namespace of its own when the run has them), and its
// share of the test files run one after another. It reports on its standard output
// (harness/laneMessages.ts) and stops all it started when it ends, is told to stop, or loses the run.
import { spawnSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { run } from 'node:test';
import { spec } from 'node:test/reporters';
import { chromium, type BrowserServer } from 'playwright-core';
import { laneLine, type LaneMessage } from './laneMessages.ts';
import { assertPortFree, OwnedProcess } from './processes.ts';
import { CHROMIUM_ARGS, CHROMIUM_PATH, ENV, HOST, LANE_SETUP_ENV, LONGEST_TEST_MS, PAGE_PORT, repoRoot, resultsDir, SERVICE_PORT, type LaneSetup } from './settings.ts';
import { startStaticServer } from './staticServer.ts';

const setup = JSON.parse(process.env[LANE_SETUP_ENV] ?? 'null') as LaneSetup | null;
if (!setup) throw new Error(`${LANE_SETUP_ENV} is not set: harness/run.ts starts the lanes`);

type Closer = { name: string; close: () => Promise<void> };
const closers: Closer[] = [];
/** Ends the test processes when the lane is told to stop. */
const interrupt = new AbortController();
let service: OwnedProcess | undefined;
let browserServer: BrowserServer | undefined;

function tell(message: LaneMessage): void {
  process.stdout.write(laneLine(message));
}

async function teardown(): Promise<void> {
  while (closers.length > 0) {
    const closer = closers.pop()!;
    try {
      await closer.close();
    } catch (error) {
      console.error(`stopping ${closer.name} failed: ${(error as Error).message}`);
    }
  }
}

// Last resort when the lane is ended without its teardown: nothing may outlive it.
process.on('exit', () => {
  service?.killNow();
  try {
    browserServer?.process().kill('SIGKILL');
  } catch {
    // already gone
  }
});
function stop(why: string): void {
  if (interrupt.signal.aborted) return;
  console.error(`${why}: stopping`);
  interrupt.abort();
  void teardown().finally(() => process.exit(130));
}
for (const signal of ['SIGINT', 'SIGTERM'] as const) process.once(signal, () => stop(signal));
// The run holds the other end of standard input: when it is gone, so is the lane.
process.stdin.on('end', () => stop('the run has ended')).resume();

async function startLane(lane: LaneSetup): Promise<Record<string, string>> {
  if (lane.privateNetwork) {
    // A fresh network namespace has its loopback down.
    const up = spawnSync('ip', ['link', 'set', 'lo', 'up'], { encoding: 'utf8' });
    if (up.status !== 0) throw new Error(`ip link set lo up failed: ${up.error?.message ?? up.stderr.trim()}`);
  }
  await assertPortFree(HOST, SERVICE_PORT, 'the run starts its own stand-in service there, where the built page sends its requests');
  await assertPortFree(HOST, PAGE_PORT, 'the run serves the built page there, an origin the stand-in service allows');

  const logDir = path.join(resultsDir, `lane-${lane.lane}`);
  mkdirSync(logDir, { recursive: true });
  const serviceUrl = `http://${HOST}:${SERVICE_PORT}`;
  service = OwnedProcess.start(
    'the stand-in service',
    path.join(repoRoot, 'scripts', 'start-dev-service.sh'),
    [],
    { ...process.env, QUORVEL_DEV_SERVICE_PORT: String(SERVICE_PORT), QUORVEL_DEV_SERVICE_QUIET: '1' },
    path.join(logDir, 'dev-service.log'),
  );
  const started = service;
  closers.push({ name: 'the stand-in service', close: () => started.stop() });
  await started.waitForUrl(`${serviceUrl}/api/health`, 120_000);

  const page = await startStaticServer(lane.servedDir, HOST, PAGE_PORT);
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

  tell({ kind: 'ready', detail: `service ${serviceUrl} (pid ${started.pid}), page ${page.url}, chromium (pid ${browser.process().pid})` });
  return {
    [ENV.pageUrl]: page.url,
    [ENV.serviceUrl]: serviceUrl,
    [ENV.browserEndpoint]: browser.wsEndpoint(),
  };
}

/** Runs one file with node:test; answers its counts and the reporter's text. */
async function runFile(file: string, namePatterns: string[]): Promise<{ passed: number; failed: number; report: string }> {
  let passed = 0;
  let failed = 0;
  // A file that hangs fails after this long; a single test may set its own `timeout`, up to
  // LONGEST_TEST_MS (the answer-shape matrix allows itself that much on a loaded machine).
  const stream = run({
    files: [file],
    concurrency: 1,
    timeout: LONGEST_TEST_MS + 60_000,
    signal: interrupt.signal,
    ...(namePatterns.length > 0 ? { testNamePatterns: namePatterns } : {}),
  });
  stream.on('test:pass', (event) => {
    if (event.details.type !== 'suite' && !event.skip && !event.todo) passed += 1;
  });
  stream.on('test:fail', (event) => {
    if (event.details.type !== 'suite') failed += 1;
  });
  const chunks: string[] = [];
  const reporter = stream.compose(new spec());
  reporter.on('data', (chunk: string | Buffer) => chunks.push(String(chunk)));
  await new Promise<void>((resolve, reject) => {
    reporter.once('end', resolve);
    reporter.once('error', reject);
  });
  return { passed, failed, report: chunks.join('') };
}

async function main(lane: LaneSetup): Promise<void> {
  try {
    Object.assign(process.env, await startLane(lane));
    for (const file of lane.files) {
      if (interrupt.signal.aborted) break;
      const name = path.basename(file);
      tell({ kind: 'start', file: name });
      const began = Date.now();
      const counts = await runFile(file, lane.namePatterns);
      tell({ kind: 'done', file: name, ...counts, seconds: Math.round((Date.now() - began) / 1000) });
    }
  } catch (error) {
    tell({ kind: 'broken', reason: (error as Error).message });
    process.exitCode = 1;
  } finally {
    await teardown();
  }
}

await main(setup);
// Standard input would keep the lane alive.
process.stdin.destroy();
