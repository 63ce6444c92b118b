import type { Request, RequestHandler, Response } from "express";

/**
 * The service's answer to one call, as a value. Every answer is an envelope
 * {code, message, data}: code 200 with the payload on success, and the HTTP
 * status as code with a message (a text, or a list of texts for validation
 * problems) and null data on failure.
 */
export interface Reply {
  status: number;
  body: unknown;
}

export function ok(data: unknown): Reply {
  return { status: 200, body: { code: 200, message: "ok", data } };
}

export function fail(status: number, message: string | string[]): Reply {
  return { status, body: { code: status, message, data: null } };
}

export function sendReply(res: Response, reply: Reply): void {
  res.status(reply.status).json(reply.body);
}

export type Handler = (req: Request) => Reply | Promise<Reply>;

export function handle(fn: Handler): RequestHandler {
  return async (req, res) => {
    sendReply(res, await fn(req));
  };
}

export type JsonObject = Record<string, unknown>;

export function asObject(value: unknown): JsonObject {
  return value !== null && typeof value === "object" && !Array.isArray(value) ? (value as JsonObject) : {};
}

export function textField(body: JsonObject, key: string): string | undefined {
  const value = body[key];
  return typeof value === "string" ? value : undefined;
}

const EMAIL_PATTERN = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

/** The trimmed, lower-cased address, or undefined when the value is no e-mail address. */
export function normalizeEmail(value: unknown): string | undefined {
  if (typeof value !== "string") return undefined;
  const email = value.trim().toLowerCase();
  return EMAIL_PATTERN.test(email) ? email : undefined;
}

export function queryText(req: Request, key: string): string | undefined {
  const value = req.query[key];
  return typeof value === "string" ? value : undefined;
}

/** A positive whole number from the query, or the fallback; capped at max when given. */
export function queryPositiveInt(req: Request, key: string, fallback: number, max?: number): number {
  const raw = queryText(req, key);
  const value = raw === undefined ? NaN : Number(raw);
  if (!Number.isFinite(value) || value < 1) return fallback;
  const whole = Math.floor(value);
  return max === undefined ? whole : Math.min(whole, max);
}

/** The start of the window given by recentHours, in epoch milliseconds, or null for no window. */
export function windowStart(req: Request, now: number): number | null {
  const raw = queryText(req, "recentHours");
  const hours = raw === undefined ? NaN : Number(raw);
  return Number.isFinite(hours) && hours > 0 ? now - hours * 3_600_000 : null;
}

export function paginate<T>(items: T[], page: number, pageSize: number): T[] {
  return items.slice((page - 1) * pageSize, page * pageSize);
}

export function param(req: Request, key: string): string {
  const value = req.params[key];
  return typeof value === "string" ? value : "";
}

export function sleep(ms: number): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, ms));
}
