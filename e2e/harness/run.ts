// The end-to-end run: builds the page when it is missing, deals the test files to lanes that run
// side by side (harness/lane.ts: each its own stand-in service, page server and chromium on the
// fixed ports, in a network namespace of its own), prints each file's report as it ends, and
// stops every lane again, also when one breaks or the run is interrupted.
//
//   node --import tsx harness/run.ts [name ...]   (only test files whose name contains one of the names)
//
// The last line printed is "<n> passed, <n> failed".
import { spawn, type ChildProcess } from 'node:child_process';
import { cpSync, existsSync, mkdirSync, mkdtempSync, readdirSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import { dealFiles, laneCount, privateNetworkRefusal, readDurations, refreshedDurations, secondsFrom, writeDurations, type Durations } from './lanePlan.ts';
import { parseLaneLine, type LaneMessage } from './laneMessages.ts';
import { runCommand } from './processes.ts';
import { e2eDir, frontendDir, frontendDist, LANE_SETUP_ENV, repoRoot, resultsDir, testsDir, type LaneSetup } from './settings.ts';

/** Only tests whose names match this run (a regular expression), for a closer look at a few. */
const namePattern = process.env.QUORVEL_E2E_NAME ?? '';
const laneScript = path.join(path.dirname(fileURLToPath(import.meta.url)), 'lane.ts');
/** How long a lane told to stop may take to stop its service and chromium. */
const LANE_STOP_MS = 30_000;

interface Lane {
  setup: LaneSetup;
  child: ChildProcess;
  /** Settles when the lane's process has ended. */
  ended: Promise<void>;
  /** Files it has ended. */
  done: number;
  broken: boolean;
}

const lanes: Lane[] = [];
const counts = { passed: 0, failed: 0 };
const measured: Durations = {};
let stopping: string | null = null;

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

function signalLane(lane: Lane, signal: NodeJS.Signals): void {
  if (lane.child.pid === undefined || lane.child.exitCode !== null || lane.child.signalCode !== null) return;
  try {
    process.kill(-lane.child.pid, signal);
  } catch {
    // already gone
  }
}

/** Tells every lane to stop, and kills those still there after LANE_STOP_MS. */
function stopLanes(why: string): void {
  if (stopping) return;
  stopping = why;
  console.error(`[e2e] ${why}: stopping every lane`);
  for (const lane of lanes) signalLane(lane, 'SIGTERM');
  setTimeout(() => lanes.forEach((lane) => signalLane(lane, 'SIGKILL')), LANE_STOP_MS).unref();
}

// Last resort when the runner is ended without waiting for its lanes: they stop what they started.
process.on('exit', () => lanes.forEach((lane) => signalLane(lane, 'SIGTERM')));
let interrupted: NodeJS.Signals | null = null;
for (const signal of ['SIGINT', 'SIGTERM'] as const) {
  process.once(signal, () => {
    interrupted = signal;
    stopLanes(signal);
  });
}

function onMessage(lane: Lane, message: LaneMessage): void {
  const name = `lane ${lane.setup.lane}`;
  switch (message.kind) {
    case 'ready':
      console.log(`[${name}] ${message.detail}`);
      return;
    case 'start':
      console.log(`[${name}] ▶ ${message.file}`);
      return;
    case 'done':
      lane.done += 1;
      counts.passed += message.passed;
      counts.failed += message.failed;
      // A file that failed took the time of its failures, not its own.
      if (!stopping && message.failed === 0) measured[message.file] = message.seconds;
      console.log(`── ${name} · ${message.file} · ${message.passed} passed, ${message.failed} failed · ${message.seconds} s`);
      process.stdout.write(message.report.endsWith('\n') ? message.report : `${message.report}\n`);
      return;
    case 'broken':
      lane.broken = true;
      console.error(`[${name}] ${message.reason}`);
      stopLanes(`lane ${lane.setup.lane} broke off`);
  }
}

function startLane(setup: LaneSetup): Lane {
  const node = [process.execPath, '--import', 'tsx', laneScript];
  const [command, ...args] = setup.privateNetwork ? ['unshare', '--net', '--', ...node] : node;
  // Its own process group, so that stopping it reaches the test processes it runs.
  const child = spawn(command, args, {
    cwd: e2eDir,
    env: { ...process.env, [LANE_SETUP_ENV]: JSON.stringify(setup) },
    detached: true,
    stdio: ['pipe', 'pipe', 'pipe'],
  });
  const lane: Lane = { setup, child, ended: Promise.resolve(), done: 0, broken: false };
  const prefix = `[lane ${setup.lane}] `;
  createInterface({ input: child.stdout! }).on('line', (line) => {
    const message = parseLaneLine(line);
    if (message) onMessage(lane, message);
    else console.log(prefix + line);
  });
  createInterface({ input: child.stderr! }).on('line', (line) => console.error(prefix + line));
  lane.ended = new Promise((resolve) => {
    child.once('error', (error) => {
      lane.broken = true;
      console.error(`${prefix}could not start: ${error.message}`);
      resolve();
    });
    child.once('close', (code, signal) => {
      if (!stopping && (code !== 0 || lane.done < setup.files.length)) {
        lane.broken = true;
        stopLanes(`lane ${setup.lane} ended (${signal ?? `exit ${code}`}) with ${setup.files.length - lane.done} of its files not run`);
      }
      resolve();
    });
  });
  return lane;
}

/** The lanes' files, their number, and whether each gets a network namespace of its own. */
function planLanes(files: string[], servedDir: string): LaneSetup[] {
  let count = laneCount(files.length);
  const refusal = privateNetworkRefusal();
  if (refusal !== null) {
    log(`no network namespace of its own for a lane here (unshare --net: ${refusal}); one lane runs every file in this namespace`);
    count = 1;
  }
  const secondsOf = secondsFrom(readDurations());
  const dealt = dealFiles(files, secondsOf, count);
  const namePatterns = namePattern ? [namePattern] : [];
  const setups = dealt.map((laneFiles, index) => ({ lane: index + 1, files: laneFiles, servedDir, privateNetwork: refusal === null, namePatterns }));
  log(`${setups.length} lane${setups.length === 1 ? '' : 's'}${refusal === null ? ', each in a network namespace of its own' : ''}`);
  for (const setup of setups) {
    const seconds = setup.files.reduce((sum, file) => sum + secondsOf(file), 0);
    log(`lane ${setup.lane} (about ${seconds} s): ${setup.files.map((file) => path.basename(file)).join(', ')}`);
  }
  return setups;
}

async function main(): Promise<number> {
  let servedDir: string | undefined;
  let failedToStart = false;
  try {
    const files = selectTestFiles(process.argv.slice(2));
    rmSync(resultsDir, { recursive: true, force: true });
    mkdirSync(resultsDir, { recursive: true });
    if (!existsSync(path.join(frontendDist, 'index.html'))) {
      log('building the front end');
      await runCommand(path.join(repoRoot, 'scripts', 'build-frontend.sh'), [frontendDir], repoRoot);
    }
    // The lanes serve a copy of the page as built at the start: a build of the same checkout
    // running beside it rewrites dist/ file by file and would otherwise hand the browser a
    // half-written page.
    servedDir = mkdtempSync(path.join(os.tmpdir(), 'quorvel-e2e-page-'));
    cpSync(frontendDist, servedDir, { recursive: true });

    for (const setup of planLanes(files, servedDir)) lanes.push(startLane(setup));
    await Promise.all(lanes.map((lane) => lane.ended));

    // The table is part of the checkout, so a run rewrites it only when asked: a test run leaves
    // the working tree as it found it. A run that was stopped, or ran only some tests of its
    // files, says nothing of their durations.
    if (process.env.QUORVEL_E2E_RECORD_DURATIONS === '1' && !stopping && !namePattern) {
      const present = readdirSync(testsDir).filter((name) => name.endsWith('.test.ts'));
      const next = refreshedDurations(readDurations(), measured, present);
      if (next) writeDurations(next);
    }
  } catch (error) {
    failedToStart = true;
    console.error(`[e2e] ${(error as Error).message}`);
  } finally {
    if (servedDir) rmSync(servedDir, { recursive: true, force: true });
  }
  const broken = lanes.filter((lane) => lane.broken).length;
  const failed = counts.failed + broken + (failedToStart ? 1 : 0);
  console.log(`${counts.passed} passed, ${failed} failed`);
  if (interrupted) return interrupted === 'SIGINT' ? 130 : 143;
  return failed > 0 ? 1 : 0;
}

process.exitCode = await main();
