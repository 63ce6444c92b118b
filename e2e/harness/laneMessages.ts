// What a lane tells the run on its standard output: one line per message, marked so that anything
// else the lane prints (a warning of node's) passes through as text.

const MARK = '@@e2e-lane ';

export type LaneMessage =
  /** The lane's service, page and chromium are up. */
  | { kind: 'ready'; detail: string }
  /** A file has started. */
  | { kind: 'start'; file: string }
  /** A file has ended: its counts, how long it took, and what the reporter wrote for it. */
  | { kind: 'done'; file: string; passed: number; failed: number; seconds: number; report: string }
  /** The lane could not start, or broke off; it stops. */
  | { kind: 'broken'; reason: string };

export function laneLine(message: LaneMessage): string {
  return `${MARK}${JSON.stringify(message)}\n`;
}

/** The message a line carries, or null for a line of plain text. */
export function parseLaneLine(line: string): LaneMessage | null {
  if (!line.startsWith(MARK)) return null;
  try {
    return JSON.parse(line.slice(MARK.length)) as LaneMessage;
  } catch {
    return null;
  }
}
