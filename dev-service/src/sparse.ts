import type { RequestHandler } from "express";
import { asObject, type JsonObject } from "./http.js";

/**
 * Sparse answers: with the knob on, every successful answer leaves out each field that the
 * records let be absent, so a client can be seen to show what it is given and nothing more.
 * What stays is what a record must carry to be used: the ids (`id`, a profile's `_id`, the
 * monitor an intelligence answer is about, a sign-in's token and user id), a monitor's title
 * and creation time, an official monitor's title, and the lists of a page, whose entries are
 * stripped in turn. A page's `total`, every flag, figure and text beside them go.
 */
interface Strip {
  /** Fields that stay as they are. */
  keep?: readonly string[];
  /** Fields holding a list whose entries are stripped by the given rule. */
  lists?: Readonly<Record<string, Strip>>;
  /** Fields holding one record stripped by the given rule. */
  records?: Readonly<Record<string, Strip>>;
}

const BY_ID: Strip = { keep: ["id"] };
const MONITOR: Strip = { keep: ["id", "title", "createdAt"] };
const OFFICIAL: Strip = { keep: ["id", "title"] };
const itemsOf = (entry: Strip): Strip => ({ lists: { items: entry } });

/** Which rule strips which answer, by method and path under /api; the first match applies, and any other answer keeps only an id. */
const RULES: ReadonlyArray<[RegExp, Strip]> = [
  [/^GET \/monitors$/, MONITOR],
  [/^GET \/monitors\/official$/, OFFICIAL],
  [/^GET \/monitors\/gate-tape$/, itemsOf(BY_ID)],
  [/^GET \/monitors\/(has-any|metrics-summary)$/, {}],
  [/^GET \/monitors\/[^/]+\/intelligence$/, { keep: ["monitorId"] }],
  [/^GET \/monitors\/[^/]+\/(feed-items|developments|gate-decisions|clusters\/[^/]+\/items)$/, itemsOf(BY_ID)],
  [/^GET \/monitors\/[^/]+\/(developments\/by-alert|gate-decisions)\/[^/]+$/, BY_ID],
  // The monitor itself, a new one, and the answers of its settings.
  [/^(GET|PATCH|POST) \/monitors(\/[^/]+)?(\/(sources|topic-scope|judge|judge\/reset|judge\/reset-criteria-prompt|push-preference))?$/, MONITOR],
  [/^GET \/users\/me\/home-feed$/, itemsOf(BY_ID)],
  [/^(GET|PUT|POST) \/users\/me(\/profile|\/official-onboarding\/skip)?$/, { keep: ["_id"] }],
  [/^GET \/feed-items\/[^/]+$/, BY_ID],
  [/^GET \/notifications$/, itemsOf(BY_ID)],
  [/^(GET|PATCH) \/notifications\/[^/]+(\/read)?$/, BY_ID],
  [/^POST \/auth\/(login|login\/otp|google|register|impersonate\/exchange)$/, { keep: ["access_token"], records: { user: { keep: ["id", "_id"] } } }],
];

function strip(value: unknown, rule: Strip): unknown {
  if (Array.isArray(value)) return value.map((entry) => strip(entry, rule));
  if (value === null || typeof value !== "object") return value;
  const source = value as JsonObject;
  const kept: JsonObject = {};
  for (const key of rule.keep ?? []) if (key in source) kept[key] = source[key];
  for (const [key, entry] of Object.entries(rule.lists ?? {})) if (Array.isArray(source[key])) kept[key] = strip(source[key], entry);
  for (const [key, entry] of Object.entries(rule.records ?? {})) if (key in source) kept[key] = strip(source[key], entry);
  return kept;
}

/** The sparse form of a successful answer's `data` to the call (path under /api). */
export function sparseData(method: string, path: string, data: unknown): unknown {
  const call = `${method.toUpperCase()} ${path}`;
  const rule = RULES.find(([pattern]) => pattern.test(call))?.[1] ?? BY_ID;
  return strip(data, rule);
}

/** Who gets sparse answers: every caller, or the callers signed in with the given tokens. */
export class SparseAnswers {
  private everyone = false;
  private tokens = new Set<string>();

  /** Turns the knob on for calls with this token, or for every call without one. */
  add(token?: string): void {
    if (token === undefined) this.everyone = true;
    else this.tokens.add(token);
  }

  clear(): void {
    this.everyone = false;
    this.tokens.clear();
  }

  applies(authorization: string | undefined): boolean {
    if (this.everyone) return true;
    const token = /^Bearer\s+(\S+)\s*$/i.exec(authorization ?? "")?.[1];
    return token !== undefined && this.tokens.has(token);
  }

  /** The control body {token?}: an error text, or null once the knob is on. */
  parseAndAdd(body: unknown): string | null {
    const token = asObject(body).token;
    if (token !== undefined && (typeof token !== "string" || token === "")) return "token must be a sign-in token";
    this.add(token as string | undefined);
    return null;
  }
}

function isSuccessEnvelope(body: unknown): body is JsonObject {
  return body !== null && typeof body === "object" && !Array.isArray(body) && (body as JsonObject).code === 200;
}

/** Strips the successful answers of calls under /api for the callers the knob names. */
export function sparseMiddleware(sparse: SparseAnswers): RequestHandler {
  return (req, res, next) => {
    if (req.method === "OPTIONS" || !req.path.startsWith("/api/") || !sparse.applies(req.get("authorization"))) return next();
    const path = req.path.slice("/api".length);
    const send = res.json.bind(res);
    res.json = (body: unknown) =>
      send(isSuccessEnvelope(body) && "data" in body ? { ...body, data: sparseData(req.method, path, body.data) } : body);
    next();
  };
}
