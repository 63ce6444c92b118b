// The real stand-in service for the realtime tests: its own process on a free port, the page's
// REST client pointed at it, and its control API.
import { spawn, type ChildProcess } from 'node:child_process';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { apiClient } from '../../foundation/api/apiClient';

const serviceDir = resolve(dirname(fileURLToPath(import.meta.url)), '../../../../dev-service');

export interface StandIn {
  url: string;
  /** The service's request log, "[http] GET /api/... 200 3ms" lines. */
  requests: string[];
  control<T = unknown>(method: string, path: string, body?: unknown): Promise<T>;
  signIn(email: string, password: string): Promise<{ token: string; user: Record<string, unknown> }>;
  unreadCount(token: string): Promise<number>;
  stop(): Promise<void>;
}

async function call<T>(url: string, method: string, body?: unknown, token?: string): Promise<T> {
  const response = await fetch(url, {
    method,
    headers: {
      ...(body === undefined ? {} : { 'Content-Type': 'application/json' }),
      ...(token ? { Authorization: `Bearer ${token}` } : {}),
    },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const answer = (await response.json()) as { data: unknown };
  if (!response.ok) throw new Error(`${method} ${url} answered ${response.status}: ${JSON.stringify(answer)}`);
  return answer.data as T;
}

/** Starts the stand-in and points the page's REST client (and so its socket) at it. */
export async function startStandIn(): Promise<StandIn> {
  const child: ChildProcess = spawn(process.execPath, ['--import', 'tsx', 'src/server.ts'], {
    cwd: serviceDir,
    env: { ...process.env, QUORVEL_DEV_SERVICE_PORT: '0', QUORVEL_DEV_SERVICE_ORIGINS: window.location.origin },
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const requests: string[] = [];
  const url = await new Promise<string>((resolveUrl, reject) => {
    let pending = '';
    child.once('exit', (code) => reject(new Error(`the stand-in ended with ${code}`)));
    child.stdout!.setEncoding('utf8');
    child.stdout!.on('data', (chunk: string) => {
      pending += chunk;
      const lines = pending.split('\n');
      pending = lines.pop() ?? '';
      for (const line of lines) {
        const listening = /listening on (http:\/\/\S+)/.exec(line);
        if (listening) resolveUrl(listening[1]);
        if (line.startsWith('[http] ')) requests.push(line);
      }
    });
  });
  apiClient.defaults.baseURL = `${url}/api`;

  return {
    url,
    requests,
    control: <T>(method: string, path: string, body?: unknown) => call<T>(`${url}/__control${path}`, method, body),
    async signIn(email, password) {
      const data = await call<{ access_token: string; user: Record<string, unknown> }>(`${url}/api/auth/login`, 'POST', {
        account: email,
        password,
      });
      return { token: data.access_token, user: data.user };
    },
    async unreadCount(token) {
      return (await call<{ count: number }>(`${url}/api/notifications/unread-count`, 'GET', undefined, token)).count;
    },
    stop: () =>
      new Promise((done) => {
        child.once('exit', () => done());
        child.kill('SIGTERM');
      }),
  };
}

export const DEMO = { email: 'demo@quorvel.test', password: 'quorvel-demo' } as const;

/**
 * Retries `check` until it stops throwing. Polls with setTimeout only, so it also works while a
 * test fakes setInterval (which Testing Library's waitFor polls with).
 */
export async function eventually(check: () => unknown, timeoutMs = 10_000): Promise<void> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    try {
      await check();
      return;
    } catch (error) {
      if (Date.now() > deadline) throw error;
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  }
}
