import { after, before, beforeEach } from "node:test";
import { DEMO_EMAIL, DEMO_PASSWORD } from "../src/seed.js";
import { createDevService, type DevService, type DevServiceOptions } from "../src/service.js";

export interface Answer {
  status: number;
  headers: Headers;
  body: any;
}

export interface Harness {
  service: DevService;
  base: string;
  logLines: string[];
  api(method: string, path: string, options?: { body?: unknown; token?: string; headers?: Record<string, string> }): Promise<Answer>;
  control(method: string, path: string, body?: unknown): Promise<Answer>;
  signIn(account: string, password: string): Promise<string>;
  close(): Promise<void>;
}

async function call(url: string, method: string, body: unknown, headers: Record<string, string>): Promise<Answer> {
  const response = await fetch(url, {
    method,
    headers: body === undefined ? headers : { "Content-Type": "application/json", ...headers },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await response.text();
  let parsed: unknown = text;
  try {
    parsed = text === "" ? null : JSON.parse(text);
  } catch {
    // keep the text
  }
  return { status: response.status, headers: response.headers, body: parsed };
}

/** A service on a free loopback port, its log kept in memory. */
export async function startHarness(options: DevServiceOptions = {}): Promise<Harness> {
  const logLines: string[] = [];
  const service = createDevService({ ...options, log: (line) => logLines.push(line) });
  const { url } = await service.listen(0);
  const harness: Harness = {
    service,
    base: url,
    logLines,
    api(method, path, { body, token, headers = {} } = {}) {
      const auth: Record<string, string> = token ? { Authorization: `Bearer ${token}` } : {};
      return call(`${url}/api${path}`, method, body, { Accept: "application/json", ...auth, ...headers });
    },
    control(method, path, body) {
      return call(`${url}/__control${path}`, method, body, {});
    },
    async signIn(account, password) {
      const answer = await harness.api("POST", "/auth/login", { body: { account, password } });
      if (answer.status !== 200) throw new Error(`sign-in failed: ${JSON.stringify(answer.body)}`);
      return answer.body.data.access_token as string;
    },
    close: () => service.close(),
  };
  return harness;
}

export interface DemoSession {
  h: Harness;
  token: string;
}

/** One service for the file, reset before each test with the demo user signed in afresh. */
export function demoSession(): DemoSession {
  return sessionOf(DEMO_EMAIL, DEMO_PASSWORD);
}

/** One service for the file, reset and signed in as `account` afresh before each test. */
export function sessionOf(account: string, password: string): DemoSession {
  const session = {} as DemoSession;
  before(async () => {
    session.h = await startHarness();
  });
  after(() => session.h.close());
  beforeEach(async () => {
    await session.h.control("POST", "/reset");
    session.token = await session.h.signIn(account, password);
  });
  return session;
}
