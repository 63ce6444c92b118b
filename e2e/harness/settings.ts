// Where things are and how the runner tells the test files about them.
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const e2eDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
export const repoRoot = path.resolve(e2eDir, '..');
export const frontendDir = path.join(repoRoot, 'frontend');
export const frontendDist = path.join(frontendDir, 'dist');
export const testsDir = path.join(e2eDir, 'tests');
export const resultsDir = path.join(e2eDir, 'test-results');
/** How long each test file took when it last ran, which the run deals the files to its lanes by. */
export const durationsFile = path.join(e2eDir, 'file-durations.json');

export const HOST = '127.0.0.1';
/** The built page sends its requests to this port (its API base is fixed at build time). */
export const SERVICE_PORT = 8787;
/** One of the page origins the stand-in service allows. */
export const PAGE_PORT = 4173;

/**
 * The longest one test may run before it fails as hung: the answer-shape matrix, about 4 minutes
 * on an idle machine, took 14 at a load average of 48 on 8 cores. A file may run a minute longer.
 */
export const LONGEST_TEST_MS = 30 * 60_000;

/** Set by the runner for the test processes. */
export const ENV = {
  pageUrl: 'QUORVEL_E2E_PAGE_URL',
  serviceUrl: 'QUORVEL_E2E_SERVICE_URL',
  browserEndpoint: 'QUORVEL_E2E_BROWSER_WS',
} as const;

/** What the runner hands a lane (harness/lane.ts), as JSON in this variable. */
export const LANE_SETUP_ENV = 'QUORVEL_E2E_LANE_SETUP';

export interface LaneSetup {
  lane: number;
  /** The test files, in the order the lane runs them. */
  files: string[];
  /** The copy of the built page it serves. */
  servedDir: string;
  /** In a network namespace of its own, whose loopback the lane brings up. */
  privateNetwork: boolean;
  /** Only tests whose names match one of these run (QUORVEL_E2E_NAME); none: every test. */
  namePatterns: string[];
}

export const CHROMIUM_PATH = process.env.QUORVEL_E2E_CHROMIUM || '/usr/bin/chromium';
export const CHROMIUM_ARGS = [
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];
