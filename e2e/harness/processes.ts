// The processes the runner owns: the stand-in service and the front-end build.
import { spawn, type ChildProcess } from 'node:child_process';
import { closeSync, openSync, readFileSync } from 'node:fs';
import net from 'node:net';

/** Fails with a clear message when something already listens on host:port; `why` says why the run needs it. */
export function assertPortFree(host: string, port: number, why: string): Promise<void> {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.once('error', (error: NodeJS.ErrnoException) => {
      const reason =
        error.code === 'EADDRINUSE'
          ? `port ${port} on ${host} is taken: ${why}. Stop what listens there (ss -ltnp 'sport = :${port}') and run again.`
          : `cannot listen on ${host}:${port}: ${error.message}`;
      reject(new Error(reason));
    });
    probe.listen(port, host, () => probe.close(() => resolve()));
  });
}

function tail(file: string, lines = 30): string {
  try {
    return readFileSync(file, 'utf8').trimEnd().split('\n').slice(-lines).join('\n');
  } catch {
    return '';
  }
}

function pause(ms: number): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

function hasExited(child: ChildProcess): boolean {
  return child.exitCode !== null || child.signalCode !== null;
}

/** A command in its own process group, so stopping it also ends what it started. */
export class OwnedProcess {
  private stopped = false;

  private constructor(
    readonly name: string,
    readonly child: ChildProcess,
    readonly logFile: string,
  ) {}

  static start(name: string, command: string, args: string[], env: NodeJS.ProcessEnv, logFile: string): OwnedProcess {
    const log = openSync(logFile, 'w');
    try {
      const child = spawn(command, args, { env, detached: true, stdio: ['ignore', log, log] });
      child.on('error', () => {}); // reported through the exit state
      return new OwnedProcess(name, child, logFile);
    } finally {
      closeSync(log);
    }
  }

  get pid(): number | undefined {
    return this.child.pid;
  }

  get exited(): boolean {
    return hasExited(this.child);
  }

  logTail(): string {
    return tail(this.logFile);
  }

  /** Waits until url answers 2xx, failing early when the process ends first. */
  async waitForUrl(url: string, timeoutMs: number): Promise<void> {
    const deadline = Date.now() + timeoutMs;
    while (Date.now() < deadline) {
      if (this.exited) {
        throw new Error(`${this.name} ended before ${url} answered; its log (${this.logFile}):\n${this.logTail()}`);
      }
      try {
        const response = await fetch(url, { signal: AbortSignal.timeout(2_000) });
        if (response.ok) return;
      } catch {
        // not listening yet
      }
      await pause(200);
    }
    throw new Error(`${this.name}: no answer from ${url} within ${timeoutMs / 1000} s; its log (${this.logFile}):\n${this.logTail()}`);
  }

  private signalGroup(signal: NodeJS.Signals): void {
    if (this.pid === undefined) return;
    try {
      process.kill(-this.pid, signal);
    } catch {
      // already gone
    }
  }

  /** SIGTERM to the process group, SIGKILL when it has not ended within graceMs. */
  async stop(graceMs = 5_000): Promise<void> {
    if (this.pid === undefined) return;
    this.signalGroup('SIGTERM');
    const deadline = Date.now() + graceMs;
    while (!this.exited && Date.now() < deadline) await pause(50);
    this.signalGroup('SIGKILL');
    this.stopped = true;
  }

  /** For the process's exit handler, where nothing can be awaited. */
  killNow(): void {
    if (!this.stopped) this.signalGroup('SIGKILL');
  }
}

/** Runs a command to its end, its output going to the terminal; rejects on a non-zero exit. */
export function runCommand(command: string, args: string[], cwd: string): Promise<void> {
  return new Promise((resolve, reject) => {
    const child = spawn(command, args, { cwd, stdio: 'inherit' });
    child.once('error', reject);
    child.once('exit', (code, signal) => {
      if (code === 0) resolve();
      else reject(new Error(`${command} ${args.join(' ')} failed (${signal ?? `exit ${code}`})`));
    });
  });
}
