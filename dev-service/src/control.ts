import { Router, type RequestHandler } from "express";
import { asObject, fail, handle, normalizeEmail, ok, queryText, sendReply, type JsonObject, type Reply } from "./http.js";
import { parseKnob, type Knob } from "./knobs.js";
import { NOTIFICATION_DEFAULTS, type ClientUpdateStatus, type NotificationRecord, type UserRecord } from "./records.js";
import type { Realtime } from "./realtime.js";
import { realtimeControlRoutes } from "./realtimeControl.js";
import { newId, SEED_NAMES, type SeedName, type ServiceState } from "./state.js";
import { HOSTILE_EMAIL, HOSTILE_PASSWORD } from "./hostileSeed.js";
import { notificationView } from "./views.js";

// The test harness's handle on the service: reset, knobs, revocation, pushes
// and a look at the mail. Loopback callers only; no CORS.

const isLoopback = (address: string | undefined) =>
  address !== undefined && (address === "::1" || /^(::ffff:)?127\./.test(address));

export const loopbackOnly: RequestHandler = (req, res, next) => {
  if (isLoopback(req.socket.remoteAddress)) next();
  else sendReply(res, fail(403, "The control API answers loopback callers only"));
};

const knobView = ({ segments: _segments, ...knob }: Knob) => knob;

function findUser(state: ServiceState, body: JsonObject): UserRecord | undefined {
  if (typeof body.userId === "string") return state.userById(body.userId);
  const email = normalizeEmail(body.email);
  return email ? state.userByEmail(email) : undefined;
}

const CLIENT_UPDATE_KINDS: Record<string, ClientUpdateStatus> = { none: "none", soft: "soft", force: "force", forced: "force" };

export function controlRoutes(state: ServiceState, realtime: Realtime): Router {
  const router = Router();
  router.use(loopbackOnly);

  router.post("/reset", handle(() => {
    state.reset();
    realtime.resetControls();
    return ok({ reset: true });
  }));

  // A reset onto a named seed; the hostile one answers the account that sees its texts.
  router.post("/seed", handle((req) => {
    const name = asObject(req.body).name;
    const seed = SEED_NAMES.find((known) => known === name) as SeedName | undefined;
    if (!seed) return fail(400, [`name must be one of ${SEED_NAMES.join(", ")}`]);
    state.reset(seed);
    realtime.resetControls();
    return ok(seed === "hostile" ? { seed, email: HOSTILE_EMAIL, password: HOSTILE_PASSWORD } : { seed });
  }));

  router.get("/knobs", handle(() => ok(state.knobs.list().map(knobView))));

  router.post("/knobs", handle((req) => {
    const parsed = parseKnob(req.body);
    if (!parsed.ok) return fail(400, parsed.message);
    return ok(knobView(state.knobs.add(parsed.knob)));
  }));

  router.delete("/knobs", handle(() => {
    state.knobs.clear();
    return ok({ cleared: true });
  }));

  router.delete("/knobs/:id", handle((req) => {
    const removed = state.knobs.remove(Number(req.params.id));
    return removed ? ok({ removed: true }) : fail(404, "No knob of that id");
  }));

  // The calls that holding knobs keep waiting, and their release.
  router.get("/held", handle(() => ok(state.knobs.held())));

  router.post("/release", handle((req) => {
    const knob = asObject(req.body).knob;
    if (knob !== undefined && (typeof knob !== "number" || !Number.isInteger(knob))) return fail(400, ["knob must be a knob's id"]);
    return ok({ released: state.knobs.release(knob) });
  }));

  // Sparse answers for the calls signed in with `token`, or for every call without one.
  router.post("/sparse", handle((req) => {
    const problem = state.sparse.parseAndAdd(req.body);
    return problem ? fail(400, [problem]) : ok({ sparse: true });
  }));

  router.delete("/sparse", handle(() => {
    state.sparse.clear();
    return ok({ sparse: false });
  }));

  router.post("/revoke", handle((req) => {
    const body = asObject(req.body);
    if (typeof body.token === "string" && body.token) return ok({ revoked: state.revokeToken(body.token).length });
    const user = findUser(state, body);
    if (!user) return fail(404, "Give a known token, email or userId");
    return ok({ revoked: state.revokeUser(user.id).length });
  }));

  router.get("/codes", handle((req) => {
    const email = normalizeEmail(queryText(req, "email"));
    if (!email) return fail(400, ["email must be a valid email address"]);
    const purpose = queryText(req, "purpose");
    const codes = state.codesFor(email).filter((c) => purpose === undefined || c.purpose === purpose);
    return ok({
      email,
      last: codes[0]?.code ?? null,
      codes: codes.map((c) => ({
        purpose: c.purpose,
        code: c.code,
        sentAt: new Date(c.sentAt).toISOString(),
        expiresAt: new Date(c.expiresAt).toISOString(),
        used: c.used,
      })),
    });
  }));

  router.post("/impersonation-code", handle((req) => {
    const body = asObject(req.body);
    const user = findUser(state, body);
    if (!user) return fail(404, "Give a known email or userId");
    const ttlSeconds = typeof body.ttlSeconds === "number" && body.ttlSeconds > 0 ? body.ttlSeconds : undefined;
    const entry = state.createImpersonationCode(user.id, ttlSeconds === undefined ? undefined : ttlSeconds * 1000);
    return ok({ code: entry.code, expiresAt: new Date(entry.expiresAt).toISOString() });
  }));

  router.post("/client-update", handle((req) => {
    const body = asObject(req.body);
    const status = typeof body.kind === "string" ? CLIENT_UPDATE_KINDS[body.kind] : undefined;
    if (!status) return fail(400, ['kind must be "none", "soft" or "force"']);
    const text = (key: string, fallback: string) => (typeof body[key] === "string" ? (body[key] as string) : fallback);
    state.clientUpdate = {
      status,
      latestVersion: text("latestVersion", status === "none" ? state.clientUpdate.latestVersion : "9.9.0"),
      releaseNotes: text("releaseNotes", status === "none" ? "" : "Faster start-up.\nFixes for notifications."),
      storeUrl: text("storeUrl", status === "none" ? "" : "https://quorvel.example.com/download"),
      softSnoozeHours: typeof body.softSnoozeHours === "number" ? body.softSnoozeHours : 24,
    };
    return ok(state.clientUpdate);
  }));

  router.use("/realtime", realtimeControlRoutes(state, realtime));

  router.post("/emit", handle((req) => emit(state, realtime, asObject(req.body))));

  router.get("/devices", handle((req) => {
    const email = normalizeEmail(queryText(req, "email"));
    const user = email ? state.userByEmail(email) : undefined;
    return ok(state.devices.filter((d) => !email || d.userId === user?.id));
  }));

  return router;
}

/**
 * Stores a notification for the user and sends "notification.created" for it.
 * `notification` gives fields of the stored item (the rest are filled in);
 * `severity` and `replayed` go into the event. A `payload` alone is sent as it
 * is, without storing anything, to try out events the client must drop.
 */
function emit(state: ServiceState, realtime: Realtime, body: JsonObject): Reply {
  const user = findUser(state, body);
  if (!user) return fail(404, "Give a known email or userId");

  if (body.payload !== undefined && body.notification === undefined) {
    return ok({ delivered: realtime.emitToUser(user.id, body.payload), notification: null });
  }

  const given = asObject(body.notification);
  const monitor = state.monitorsOf(user.id).find((m) => m.id === given.monitorId) ?? state.monitorsOf(user.id)[0];
  const record: NotificationRecord = {
    id: newId(),
    alertId: "",
    title: "New development",
    body: "",
    monitorId: monitor?.id ?? "",
    monitorTitle: monitor?.title ?? "",
    ...NOTIFICATION_DEFAULTS,
    createdAt: state.isoNow(),
    readAt: null,
    ...(given as Partial<NotificationRecord>),
    userId: user.id,
  };
  state.notifications.push(record);

  const payload = body.payload ?? {
    notificationId: record.id,
    title: record.title,
    body: record.body,
    monitorTitle: record.monitorTitle,
    severity: typeof body.severity === "string" ? body.severity : "info",
    createdAt: record.createdAt,
    ...(body.replayed === true ? { replayed: true } : {}),
  };
  return ok({ delivered: realtime.emitToUser(user.id, payload), notification: notificationView(record) });
}
