import { Router } from "express";
import { asObject, fail, handle, normalizeEmail, ok, queryText } from "./http.js";
import type { Realtime } from "./realtime.js";
import type { ServiceState } from "./state.js";

// The control API's handle on the realtime channel, so tests can cut and restore the service
// within one run: server-side drops (the tokens stay valid), refused handshakes and restarts.

export function realtimeControlRoutes(state: ServiceState, realtime: Realtime): Router {
  const router = Router();

  router.get("/connections", handle((req) => ok(realtime.connections(queryText(req, "token")))));

  router.post("/drop", handle((req) => {
    const email = normalizeEmail(asObject(req.body).email);
    if (!email) return ok({ dropped: realtime.dropConnections() });
    const user = state.userByEmail(email);
    if (!user) return fail(404, "Give a known email, or none for every connection");
    return ok({ dropped: realtime.dropConnections(user.id) });
  }));

  router.post("/refuse", handle((req) => {
    const body = asObject(req.body);
    if (typeof body.token !== "string" || body.token === "") return fail(400, "Give the token to refuse");
    const refused = body.refused !== false;
    realtime.setTokenRefused(body.token, refused);
    return ok({ refused });
  }));

  router.post("/restart", handle((req) => {
    const downMs = asObject(req.body).downMs;
    if (downMs !== undefined && (typeof downMs !== "number" || !Number.isFinite(downMs) || downMs < 0)) {
      return fail(400, "downMs must be a number of milliseconds, at least 0");
    }
    return ok({ dropped: realtime.restart(typeof downMs === "number" ? downMs : 0) });
  }));

  return router;
}
