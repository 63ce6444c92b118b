import { Router } from "express";
import { handle, ok, queryText } from "../http.js";
import { DEFAULT_JUDGE, DEFAULT_MIN_COSINE } from "../seed.js";
import type { ServiceState } from "../state.js";

// Calls the page makes with or without a session.

export function appRoutes(state: ServiceState): Router {
  const router = Router();

  router.get("/init-config", handle(() =>
    ok({
      monitor: { defaultMinCosine: DEFAULT_MIN_COSINE, defaultJudge: { ...DEFAULT_JUDGE } },
      app: { defaultTimezone: "Asia/Shanghai", defaultLocale: "en" },
    }),
  ));

  // The answer is whatever the control API last set; "none" names the asking version as the latest.
  router.get("/client-update", handle((req) => {
    const setting = state.clientUpdate;
    const version = queryText(req, "version")?.trim();
    return ok({
      status: setting.status,
      latestVersion: setting.status === "none" && version ? version : setting.latestVersion,
      releaseNotes: setting.releaseNotes,
      storeUrl: setting.storeUrl,
      softSnoozeHours: setting.softSnoozeHours,
    });
  }));

  return router;
}
