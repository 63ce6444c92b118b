import { Router } from "express";
import { handle, ok, queryText } from "../http.js";
import { DEFAULT_JUDGE, DEFAULT_MIN_COSINE } from "../seed.js";
import type { ServiceState } from "../state.js";

// Calls the page makes with or without a session.

/** Whether `version` comes before `latest`, comparing the numbers of "major.minor.patch"; unreadable is older. */
function isOlderVersion(version: string, latest: string): boolean {
  const parts = (text: string) => /^(\d+)\.(\d+)\.(\d+)/.exec(text)?.slice(1).map(Number);
  const [mine, theirs] = [parts(version), parts(latest)];
  if (!mine || !theirs) return true;
  const differing = mine.findIndex((part, i) => part !== theirs[i]);
  return differing >= 0 && mine[differing] < theirs[differing];
}

export function appRoutes(state: ServiceState): Router {
  const router = Router();

  router.get("/init-config", handle(() =>
    ok({
      monitor: { defaultMinCosine: DEFAULT_MIN_COSINE, defaultJudge: { ...DEFAULT_JUDGE } },
      app: { defaultTimezone: "Asia/Shanghai", defaultLocale: "en" },
    }),
  ));

  // The answer is what the control API last set, except that a client already on the offered version
  // (or a later one) is current; "none" names the asking version as the latest.
  router.get("/client-update", handle((req) => {
    const setting = state.clientUpdate;
    const version = queryText(req, "version")?.trim();
    const current = setting.status === "none" || (!!version && !isOlderVersion(version, setting.latestVersion));
    return ok({
      status: current ? "none" : setting.status,
      latestVersion: current && version ? version : setting.latestVersion,
      releaseNotes: setting.releaseNotes,
      storeUrl: setting.storeUrl,
      softSnoozeHours: setting.softSnoozeHours,
    });
  }));

  return router;
}
