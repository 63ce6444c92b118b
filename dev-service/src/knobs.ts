import type { Request, RequestHandler, Response } from "express";
import { asObject, sleep, type JsonObject } from "./http.js";

/**
 * A knob holds, delays, fails or reshapes one named call, such as "POST /api/auth/login",
 * for a number of times or until the next reset. Segments written as ":name"
 * or "*" in the route match any one segment; the method "*" matches any method.
 */
export interface Knob {
  id: number;
  route: string;
  method: string;
  segments: string[];
  delayMs: number;
  /**
   * When true, each matching call waits until the control API releases it; the rest of the knob
   * applies after. The service acts only then, as for a request that reaches it late.
   */
  hold?: boolean;
  /**
   * When true, the service acts on each matching call at once, but its answer waits until the
   * control API releases it, as for an answer that reaches the caller late.
   */
  holdAnswer?: boolean;
  /** 0 drops the connection without an answer; absent lets the call through after the delay. */
  failStatus?: number;
  failBody?: unknown;
  /** When set, a successful answer goes out with `value` as its envelope's `data` (null included). */
  data?: { value: unknown };
  /** When set, only calls that carry this sign-in token are matched. */
  token?: string;
  /** How many more calls the knob applies to; null for every call. */
  remaining: number | null;
}

export type KnobInput = { ok: true; knob: Omit<Knob, "id"> } | { ok: false; message: string[] };

function splitPath(path: string): string[] {
  return path.split("/").filter((segment) => segment.length > 0);
}

export function parseKnob(value: unknown): KnobInput {
  const body: JsonObject = asObject(value);
  const problems: string[] = [];
  const route = typeof body.route === "string" ? body.route.trim() : "";
  const match = /^([A-Za-z*]+)\s+(\/\S*)$/.exec(route);
  if (!match) problems.push('route must look like "POST /api/auth/login"');

  const delayMs = body.delayMs ?? 0;
  if (typeof delayMs !== "number" || !Number.isFinite(delayMs) || delayMs < 0) {
    problems.push("delayMs must be a number of milliseconds");
  }
  const failStatus = body.failStatus;
  if (
    failStatus !== undefined &&
    (typeof failStatus !== "number" || !Number.isInteger(failStatus) || (failStatus !== 0 && (failStatus < 100 || failStatus > 599)))
  ) {
    problems.push("failStatus must be 0 or an HTTP status");
  }
  const times = body.times;
  if (times !== undefined && (typeof times !== "number" || !Number.isInteger(times) || times < 1)) {
    problems.push("times must be a whole number above 0");
  }
  const replacesData = Object.prototype.hasOwnProperty.call(body, "data");
  if (replacesData && failStatus !== undefined) problems.push("data and failStatus exclude each other");
  const token = body.token;
  if (token !== undefined && (typeof token !== "string" || token === "")) problems.push("token must be a sign-in token");
  const hold = body.hold;
  if (hold !== undefined && typeof hold !== "boolean") problems.push("hold must be true or false");
  const holdAnswer = body.holdAnswer;
  if (holdAnswer !== undefined && typeof holdAnswer !== "boolean") problems.push("holdAnswer must be true or false");
  if (holdAnswer === true && hold === true) problems.push("hold and holdAnswer exclude each other");
  // The answer held is the service's own.
  if (holdAnswer === true && failStatus !== undefined) problems.push("holdAnswer and failStatus exclude each other");
  if (problems.length > 0 || !match) return { ok: false, message: problems };

  let path = match[2];
  if (!path.startsWith("/api/") && path !== "/api") path = `/api${path}`;
  return {
    ok: true,
    knob: {
      route: `${match[1].toUpperCase()} ${path}`,
      method: match[1].toUpperCase(),
      segments: splitPath(path),
      delayMs: delayMs as number,
      ...(hold === true ? { hold: true } : {}),
      ...(holdAnswer === true ? { holdAnswer: true } : {}),
      failStatus: failStatus as number | undefined,
      failBody: body.failBody,
      ...(replacesData ? { data: { value: body.data } } : {}),
      ...(token !== undefined ? { token: token as string } : {}),
      remaining: (times as number | undefined) ?? null,
    },
  };
}

export function knobMatches(
  knob: Pick<Knob, "method" | "segments" | "token">,
  method: string,
  path: string,
  authorization?: string,
): boolean {
  if (knob.method !== "*" && knob.method !== method.toUpperCase()) return false;
  if (knob.token !== undefined && authorization !== `Bearer ${knob.token}`) return false;
  const segments = splitPath(path);
  if (segments.length !== knob.segments.length) return false;
  return knob.segments.every((expected, i) => {
    if (expected === "*" || expected.startsWith(":")) return true;
    let actual = segments[i];
    try {
      actual = decodeURIComponent(actual);
    } catch {
      // keep the raw segment
    }
    return expected === actual || expected === segments[i];
  });
}

/** A call kept waiting by a holding knob. */
export interface HeldCall {
  knob: number;
  method: string;
  path: string;
  /** The service has acted on the call; only its answer waits (a `holdAnswer` knob). */
  answered?: true;
}

interface Waiting extends HeldCall {
  release: () => void;
  /** The caller has hung up. */
  gone: () => boolean;
}

export class KnobTable {
  private knobs: Knob[] = [];
  private nextId = 1;
  private waiting: Waiting[] = [];

  add(knob: Omit<Knob, "id">): Knob {
    const stored = { ...knob, id: this.nextId++ };
    this.knobs.push(stored);
    return stored;
  }

  list(): Knob[] {
    return [...this.knobs];
  }

  /** Removes every knob and lets every held call go on, so a reset leaves none hanging. */
  clear(): void {
    this.knobs = [];
    this.release();
  }

  /** Keeps a call of `knob` (or its answer, when `answered`) waiting; settles once it is released. */
  hold(knob: Knob, method: string, path: string, gone: () => boolean, answered = false): Promise<void> {
    return new Promise((release) =>
      this.waiting.push({ knob: knob.id, method, path, release, gone, ...(answered ? { answered: true as const } : {}) }),
    );
  }

  /** The calls still waiting for a caller that is still there, oldest first. */
  held(): HeldCall[] {
    return this.waiting.filter((call) => !call.gone()).map(({ release: _release, gone: _gone, ...call }) => call);
  }

  /** Lets the held calls of one knob (of every knob without one) go on; answers how many. */
  release(knob?: number): number {
    const going = this.waiting.filter((call) => knob === undefined || call.knob === knob);
    this.waiting = this.waiting.filter((call) => !going.includes(call));
    for (const call of going) call.release();
    return going.filter((call) => !call.gone()).length;
  }

  /** Removes one knob; false when there is none of that id. */
  remove(id: number): boolean {
    const before = this.knobs.length;
    this.knobs = this.knobs.filter((k) => k.id !== id);
    return this.knobs.length < before;
  }

  /** The first knob for this call, counted as used once. */
  take(method: string, path: string, authorization?: string): Knob | null {
    const knob = this.knobs.find((k) => knobMatches(k, method, path, authorization));
    if (!knob) return null;
    if (knob.remaining !== null) {
      knob.remaining -= 1;
      if (knob.remaining <= 0) this.knobs = this.knobs.filter((k) => k !== knob);
    }
    return knob;
  }
}

function isSuccessEnvelope(body: unknown): body is JsonObject {
  return body !== null && typeof body === "object" && !Array.isArray(body) && (body as JsonObject).code === 200;
}

/**
 * Lets the handler run now and keeps what it sends until the knob's calls are released: every
 * answer leaves through `end`, which is held back and called then.
 */
function keepAnswer(table: KnobTable, knob: Knob, req: Request, res: Response): void {
  const gone = () => req.socket.destroyed;
  // Read now: the routers below rewrite the request's path for their own mount point.
  const { method, path } = req;
  const end = res.end.bind(res) as (...args: unknown[]) => Response;
  res.end = ((...args: unknown[]) => {
    void table.hold(knob, method, path, gone, true).then(() => {
      if (!gone()) end(...args);
    });
    return res;
  }) as Response["end"];
}

/** Applies the knobs to calls under /api; must run after CORS so that failures still carry its headers. */
export function knobMiddleware(table: KnobTable): RequestHandler {
  return async (req, res, next) => {
    if (req.method === "OPTIONS" || !(req.path === "/api" || req.path.startsWith("/api/"))) return next();
    const knob = table.take(req.method, req.path, req.get("authorization"));
    if (!knob) return next();
    if (knob.hold) {
      const gone = () => req.socket.destroyed;
      await table.hold(knob, req.method, req.path, gone);
      if (gone()) return;
    }
    if (knob.delayMs > 0) await sleep(knob.delayMs);
    if (knob.holdAnswer) keepAnswer(table, knob, req, res);
    if (knob.data) {
      const { value } = knob.data;
      const send = res.json.bind(res);
      // Only a successful envelope is reshaped: failures keep telling what went wrong.
      res.json = (body: unknown) => send(isSuccessEnvelope(body) ? { ...body, data: value } : body);
      return next();
    }
    if (knob.failStatus === undefined) return next();
    if (knob.failStatus === 0) {
      req.socket.destroy();
      return;
    }
    res.status(knob.failStatus);
    const body = knob.failBody;
    if (body === undefined) {
      res.json({ code: knob.failStatus, message: `Injected failure for ${knob.route}`, data: null });
    } else if (typeof body === "string") {
      res.type(/^\s*</.test(body) ? "html" : "text").send(body);
    } else if (body === null) {
      res.end();
    } else {
      res.json(body);
    }
  };
}
