// How the run splits the test files between its lanes: how many lanes, whether each gets a network
// namespace of its own, which files each runs (the longest first, each to the lane with the least
// to do), and the table of each file's last duration that the dealing reads and the run refreshes.
import { spawnSync } from 'node:child_process';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { durationsFile } from './settings.ts';

/** The most lanes the run starts by itself: each holds a service, chromium and a test process. */
const MOST_LANES = 4;
/** What the dealing counts for a file the table does not know yet. */
export const NEW_FILE_SECONDS = 60;
/** A file's new duration is written back when it differs by more than this share, and by more than a few seconds. */
const DRIFT = 0.25;
const DRIFT_SECONDS = 5;

/**
 * QUORVEL_E2E_LANES when it is a whole number from 1 up; else half the cores, at most MOST_LANES,
 * at least one. Never more lanes than files.
 */
export function laneCount(fileCount: number, setting = process.env.QUORVEL_E2E_LANES, cores = os.availableParallelism()): number {
  const asked = Number(setting);
  const lanes = setting && Number.isInteger(asked) && asked >= 1 ? asked : Math.min(MOST_LANES, Math.floor(cores / 2));
  return Math.max(1, Math.min(lanes, fileCount));
}

/**
 * Whether a process can get a network namespace of its own with its loopback up (root, or a
 * kernel that lets this user make one): answers null when it can, else why not.
 */
export function privateNetworkRefusal(): string | null {
  const probe = spawnSync('unshare', ['--net', '--', 'ip', 'link', 'set', 'lo', 'up'], { encoding: 'utf8', timeout: 10_000 });
  if (probe.status === 0) return null;
  return (probe.error?.message ?? probe.stderr.trim()) || `exit ${probe.status}`;
}

/** The files in `lanes` lists: the longest first, each to the lane with the least seconds so far. */
export function dealFiles(files: string[], secondsOf: (file: string) => number, lanes: number): string[][] {
  const dealt = Array.from({ length: lanes }, () => ({ files: [] as string[], seconds: 0 }));
  const longestFirst = [...files].sort((a, b) => secondsOf(b) - secondsOf(a) || a.localeCompare(b));
  for (const file of longestFirst) {
    const lane = dealt.reduce((least, candidate) => (candidate.seconds < least.seconds ? candidate : least));
    lane.files.push(file);
    lane.seconds += secondsOf(file);
  }
  return dealt.map((lane) => lane.files);
}

export type Durations = Record<string, number>;

/** The table of durations by file name; empty when it is missing or unreadable. */
export function readDurations(file = durationsFile): Durations {
  if (!existsSync(file)) return {};
  try {
    const table = JSON.parse(readFileSync(file, 'utf8')) as unknown;
    if (typeof table !== 'object' || table === null || Array.isArray(table)) return {};
    return Object.fromEntries(Object.entries(table).filter((entry): entry is [string, number] => typeof entry[1] === 'number' && entry[1] >= 0));
  } catch {
    return {};
  }
}

/** The seconds the dealing counts for a test file (a path or a name). */
export function secondsFrom(table: Durations): (file: string) => number {
  return (file) => table[path.basename(file)] ?? NEW_FILE_SECONDS;
}

/**
 * The table after a run: the files that ran with what they took where it moved by more than the
 * drift (so a run that took about as long leaves the checkout alone), the files no longer there
 * left out. Answers null when nothing changed.
 */
export function refreshedDurations(table: Durations, measured: Durations, present: string[]): Durations | null {
  const next: Durations = {};
  let changed = Object.keys(table).some((name) => !present.includes(name));
  for (const name of [...present].sort()) {
    const before = table[name];
    const now = measured[name];
    const moved = now !== undefined && (before === undefined || Math.abs(now - before) > Math.max(DRIFT_SECONDS, before * DRIFT));
    if (moved) changed = true;
    const value = moved ? now : before;
    if (value !== undefined) next[name] = value;
  }
  return changed ? next : null;
}

export function writeDurations(table: Durations, file = durationsFile): void {
  writeFileSync(file, `${JSON.stringify(table, null, 2)}\n`);
}
