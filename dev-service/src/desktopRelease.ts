import express, { Router } from "express";
import { asObject, fail, handle, ok, sendReply, sleep } from "./http.js";

// The desktop updater's side of the service: the release manifest at
// "/app/desktop-latest.json" and the package it names, both outside "/api"
// (the updater reads them directly, without the envelope). Tests put a
// release in place through the control API: the package bytes first, then
// the version and the text of the package's .minisig file, signed with a key
// the test made. Nothing is signed here, and no key is kept. Each package
// download is recorded, so a test can see a transfer the client ended early.

export interface DesktopRelease {
  version: string;
  notes: string;
  pubDate: string;
  /** The whole .minisig file, as minisign wrote it. */
  signature: string;
  /** The pause between two slices of the package. */
  slicePauseMs: number;
}

/** One download of the package, as the stand-in saw it. */
export interface PackageDownload {
  name: string;
  bytes: number;
  /** Bytes handed to the connection so far. */
  sent: number;
  completed: boolean;
  /** The client closed the connection before the last byte. */
  closedEarly: boolean;
}

/** Targets the manifest names; the shell picks its own. */
const TARGETS = ["windows-x86_64", "linux-x86_64", "linux-aarch64"] as const;
const PACKAGE_LIMIT = "64mb";
/** The package goes out in slices with a pause between them, so a download shows progress. */
const SLICE_BYTES = 64 * 1024;
const SLICE_PAUSE_MS = 15;
const MAX_SLICE_PAUSE_MS = 5000;
const VERSION = /^\d+\.\d+\.\d+([-+][0-9A-Za-z.-]+)?$/;

export class DesktopReleases {
  release: DesktopRelease | null = null;
  package: Buffer | null = null;
  downloads: PackageDownload[] = [];

  clear(): void {
    this.release = null;
    this.package = null;
    this.downloads = [];
  }
}

const packageName = (version: string) => `quorvel-desktop-${version}.bin`;

export function desktopReleaseRoutes(releases: DesktopReleases): Router {
  const router = Router();

  router.get("/desktop-latest.json", (req, res) => {
    const release = releases.release;
    if (!release || !releases.package) {
      res.status(204).end();
      return;
    }
    const url = `${req.protocol}://${req.get("host")}/app/desktop-packages/${packageName(release.version)}`;
    const signature = Buffer.from(release.signature, "utf8").toString("base64");
    res.json({
      version: release.version,
      notes: release.notes,
      pub_date: release.pubDate,
      platforms: Object.fromEntries(TARGETS.map((target) => [target, { url, signature }])),
    });
  });

  router.get("/desktop-packages/:name", async (req, res) => {
    const release = releases.release;
    const bytes = releases.package;
    if (!release || !bytes || req.params.name !== packageName(release.version)) {
      res.status(404).end();
      return;
    }
    const download: PackageDownload = {
      name: req.params.name,
      bytes: bytes.length,
      sent: 0,
      completed: false,
      closedEarly: false,
    };
    releases.downloads.push(download);
    res.on("close", () => {
      if (!res.writableFinished) download.closedEarly = true;
    });
    res.status(200).set({ "Content-Type": "application/octet-stream", "Content-Length": String(bytes.length) });
    for (let offset = 0; offset < bytes.length && !res.destroyed; offset += SLICE_BYTES) {
      const slice = bytes.subarray(offset, offset + SLICE_BYTES);
      res.write(slice);
      download.sent += slice.length;
      await sleep(release.slicePauseMs);
    }
    if (res.destroyed) return;
    res.end();
    download.completed = true;
  });

  return router;
}

/** Mounted under "/__control" before the other control routes (loopback only). */
export function desktopReleaseControl(releases: DesktopReleases): Router {
  const router = Router();

  router.post("/reset", (_req, _res, next) => {
    releases.clear();
    next();
  });

  router.put(
    "/desktop-release/package",
    express.raw({ type: () => true, limit: PACKAGE_LIMIT }),
    (req, res) => {
      const bytes = Buffer.isBuffer(req.body) ? req.body : Buffer.alloc(0);
      if (bytes.length === 0) return sendReply(res, fail(400, "Send the package bytes as the body"));
      releases.package = Buffer.from(bytes);
      releases.release = null;
      sendReply(res, ok({ bytes: bytes.length }));
    },
  );

  router.post("/desktop-release", handle((req) => {
    const body = asObject(req.body);
    const version = typeof body.version === "string" ? body.version.trim() : "";
    const signature = typeof body.signature === "string" ? body.signature : "";
    const pause = body.slicePauseMs ?? SLICE_PAUSE_MS;
    const problems: string[] = [];
    if (!VERSION.test(version)) problems.push("version must look like 1.2.3");
    if (typeof pause !== "number" || !Number.isInteger(pause) || pause < 0 || pause > MAX_SLICE_PAUSE_MS)
      problems.push(`slicePauseMs must be a whole number of milliseconds up to ${MAX_SLICE_PAUSE_MS}`);
    if (!signature.trim()) problems.push("signature must be the text of the package's .minisig file");
    if (!releases.package) problems.push("put the package first");
    if (problems.length > 0) return fail(400, problems);
    releases.release = {
      version,
      notes: typeof body.notes === "string" ? body.notes : "",
      pubDate: new Date().toISOString(),
      signature,
      slicePauseMs: pause as number,
    };
    return ok({ version, url: `/app/desktop-packages/${packageName(version)}` });
  }));

  router.get("/desktop-release/downloads", handle(() => ok(releases.downloads)));

  router.delete("/desktop-release", handle(() => {
    releases.clear();
    return ok({ cleared: true });
  }));

  return router;
}
