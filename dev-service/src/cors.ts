import type { CorsOptions } from "cors";

/** The desktop shell's page, and the front end's dev and preview servers. */
export const DEFAULT_ORIGINS = [
  "quorvel://localhost",
  "http://127.0.0.1:5173",
  "http://localhost:5173",
  "http://127.0.0.1:4173",
  "http://localhost:4173",
];

export const ALLOWED_HEADERS = ["Authorization", "Accept-Language", "x-lang", "x-time-zone", "Content-Type", "Accept"];
export const ALLOWED_METHODS = ["GET", "POST", "PUT", "PATCH", "DELETE", "OPTIONS"];

/** The default origins and those of a comma-separated list (blanks and trailing slashes dropped). */
export function allowedOrigins(extra: string | undefined): Set<string> {
  const more = (extra ?? "")
    .split(",")
    .map((o) => o.trim().replace(/\/+$/, ""))
    .filter((o) => o.length > 0);
  return new Set([...DEFAULT_ORIGINS, ...more]);
}

/**
 * Requests without an Origin (tools, tests) pass; a browser page's origin
 * must be on the list, or the answer carries no CORS headers and the
 * browser keeps it from the page.
 */
export function corsOptions(origins: Set<string>): CorsOptions {
  return {
    origin: (origin, callback) => callback(null, origin === undefined || origins.has(origin)),
    methods: ALLOWED_METHODS,
    allowedHeaders: ALLOWED_HEADERS,
    maxAge: 600,
  };
}
