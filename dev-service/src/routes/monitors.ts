import { Router, type Request } from "express";
import { fail, ok, paginate, param, queryPositiveInt, queryText, windowStart, type Reply } from "../http.js";
import type { Caller, ServiceState } from "../state.js";
import { authed, decisionView, developmentView, monitorView, officialView } from "../views.js";
import type { DevelopmentRecord, MonitorRecord } from "../records.js";

const MAX_PAGE_SIZE = 100;
const TAPE_LENGTH = 20;

// Items whose time does not parse stay in every window: the client shows them apart.
const since = (time: string, start: number | null) => {
  const at = Date.parse(time);
  return start === null || Number.isNaN(at) || at >= start;
};
const newestFirst = <T>(items: T[], time: (item: T) => string) =>
  [...items].sort((a, b) => time(b).localeCompare(time(a)));
const developmentTime = (d: DevelopmentRecord) => d.timelineAt || d.occurredAt || d.createdAt;

function pageParams(req: Request) {
  return { page: queryPositiveInt(req, "page", 1), pageSize: queryPositiveInt(req, "pageSize", 20, MAX_PAGE_SIZE) };
}

// The read side of the monitors: lists and details of what the seed holds.

export function monitorRoutes(state: ServiceState): Router {
  const router = Router();

  /** Runs fn with a monitor the caller may read, or answers 404. */
  const withMonitor = (fn: (req: Request, caller: Caller, monitor: MonitorRecord) => Reply) =>
    authed(state, (req, caller) => {
      const monitor = state.readableMonitor(caller.user.id, param(req, "id"));
      return monitor ? fn(req, caller, monitor) : fail(404, "Monitor not found");
    });

  router.get("/", authed(state, (_req, { user }) =>
    ok(newestFirst(state.monitorsOf(user.id), (m) => m.createdAt).map((m) => monitorView(state, m, user.id))),
  ));

  router.get("/has-any", authed(state, (_req, { user }) => ok({ hasMonitors: state.monitorsOf(user.id).length > 0 })));

  router.get("/metrics-summary", authed(state, (req, { user }) => {
    const start = windowStart(req, state.now()) ?? state.now() - 24 * 3_600_000;
    const ids = new Set(state.monitorsOf(user.id).map((m) => m.id));
    const decisions = state.decisions.filter((d) => ids.has(d.monitorId) && since(d.createdAt, start));
    return ok({ gateStats: { total: decisions.length, drop: decisions.filter((d) => d.finalAction === "drop").length } });
  }));

  router.get("/gate-tape", authed(state, (_req, { user }) => {
    const ids = new Set(state.monitorsOf(user.id).map((m) => m.id));
    const items = newestFirst(state.decisions.filter((d) => ids.has(d.monitorId)), (d) => d.createdAt)
      .slice(0, TAPE_LENGTH)
      .map((d) => ({
        id: d.id,
        itemTitle: d.itemTitle,
        title: d.itemTitle,
        action: d.finalAction,
        createdAt: d.createdAt,
        feedItemId: d.feedItemId,
        monitorId: d.monitorId,
      }));
    return ok({ items });
  }));

  router.get("/official", authed(state, (_req, { user }) =>
    ok(state.monitors.filter((m) => m.official).map((m) => officialView(state, m, user.id))),
  ));

  router.get("/:id", withMonitor((_req, { user }, monitor) => ok(monitorView(state, monitor, user.id))));

  router.get("/:id/create-status", withMonitor((_req, _caller, m) =>
    ok({ createStatus: m.createStatus, createStep: m.createStep, ...(m.createError ? { createError: m.createError } : {}) }),
  ));

  router.get("/:id/intelligence", withMonitor((_req, _caller, m) => {
    const found = state.intelligence.find((i) => i.monitorId === m.id);
    return ok(found ?? { monitorId: m.id, intelligenceReady: m.createStatus === "ready", lastActivityAt: m.updatedAt, weeklyBrief: [], briefMeta: null });
  }));

  router.get("/:id/feed-items", withMonitor((req, _caller, m) => {
    const start = windowStart(req, state.now());
    const items = newestFirst(
      state.feedItems.filter((f) => f.monitorId === m.id && since(f.publishedAt, start)),
      (f) => f.publishedAt,
    );
    const { page, pageSize } = pageParams(req);
    return ok({ items: paginate(items, page, pageSize), total: items.length });
  }));

  router.get("/:id/clusters/:clusterId/items", withMonitor((req, _caller, m) => {
    const clusterId = param(req, "clusterId");
    return ok({ items: state.feedItems.filter((f) => f.monitorId === m.id && f.clusterId === clusterId) });
  }));

  router.get("/:id/developments", withMonitor((req, _caller, m) => {
    const start = windowStart(req, state.now());
    const sort = queryText(req, "sort");
    const mine = state.developments.filter((d) => d.monitorId === m.id && since(developmentTime(d), start));
    const items = newestFirst(mine, sort === "updated" ? (d) => d.lastMeaningfulAt : developmentTime);
    const { page, pageSize } = pageParams(req);
    return ok({ items: paginate(items, page, pageSize).map((d) => developmentView(d)), total: items.length });
  }));

  router.get("/:id/developments/by-alert/:alertId", withMonitor((req, _caller, m) => {
    const alertId = param(req, "alertId");
    const found = state.developments.find((d) => d.monitorId === m.id && d.alertIds.includes(alertId));
    return found ? ok(developmentView(found)) : fail(404, "Development not found");
  }));

  router.get("/:id/alerts/:alertId", withMonitor((req, _caller, m) => {
    const alertId = param(req, "alertId");
    const found = state.decisions.find((d) => d.monitorId === m.id && d.alertId === alertId && alertId !== "");
    return found ? ok({ decisionId: found.id }) : fail(404, "Alert not found");
  }));

  router.get("/:id/gate-decisions", withMonitor((req, _caller, m) => {
    const start = windowStart(req, state.now());
    const action = queryText(req, "action");
    const items = newestFirst(
      state.decisions.filter(
        (d) => d.monitorId === m.id && since(d.createdAt, start) && (action === undefined || action === "" || d.finalAction === action),
      ),
      (d) => d.createdAt,
    );
    const { page, pageSize } = pageParams(req);
    return ok({ items: paginate(items, page, pageSize).map(decisionView), total: items.length });
  }));

  router.get("/:id/gate-decisions/:decisionId", withMonitor((req, _caller, m) => {
    const found = state.decisions.find((d) => d.monitorId === m.id && d.id === param(req, "decisionId"));
    return found ? ok(decisionView(found)) : fail(404, "Gate decision not found");
  }));

  return router;
}

/** GET /users/me/home-feed: developments of the user's monitors in the window, newest first. */
export function homeFeed(state: ServiceState) {
  return authed(state, (req, { user }) => {
    const start = windowStart(req, state.now()) ?? state.now() - 24 * 3_600_000;
    const titles = new Map(state.monitorsOf(user.id).map((m) => [m.id, m.title]));
    const items = newestFirst(
      state.developments.filter((d) => titles.has(d.monitorId) && since(developmentTime(d), start)),
      developmentTime,
    );
    const { page, pageSize } = pageParams(req);
    return ok({
      items: paginate(items, page, pageSize).map((d) => developmentView(d, titles.get(d.monitorId) ?? "")),
      todayCount: items.length,
    });
  });
}

export function feedItemRoutes(state: ServiceState): Router {
  const router = Router();

  const findItem = (req: Request, userId: string) => {
    const monitorId = queryText(req, "monitorId");
    return state.feedItems.find(
      (f) =>
        f.id === param(req, "id") &&
        (monitorId === undefined || f.monitorId === monitorId) &&
        state.readableMonitor(userId, f.monitorId) !== undefined,
    );
  };

  router.get("/:id", authed(state, (req, { user }) => {
    const item = findItem(req, user.id);
    return item ? ok(item) : fail(404, "Feed item not found");
  }));

  // There is no translator here: the texts come back marked with the locale asked for, English
  // included, so a view can be seen to show the translation rather than the original.
  router.get("/:id/translation", authed(state, (req, { user }) => {
    const item = findItem(req, user.id);
    if (!item) return fail(404, "Feed item not found");
    const locale = queryText(req, "locale") ?? "en";
    return ok({ title: `[${locale}] ${item.title}`, summary: `[${locale}] ${item.summary}` });
  }));

  return router;
}
