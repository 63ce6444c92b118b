import { Router, type Request } from "express";
import type { CreationSettings } from "./creationSettings.js";
import { asObject, fail, handle, ok, param, type JsonObject, type Reply } from "./http.js";
import type { MonitorRecord } from "./records.js";
import { DEFAULT_JUDGE, monitorSettingDefaults } from "./seed.js";
import { newId, type Caller, type ServiceState } from "./state.js";
import { authed, monitorView } from "./views.js";

// Monitor creation and the writes to a monitor. A new monitor walks through the pipeline's steps
// at the pace the control API sets; its progress is worked out from the clock whenever a monitor
// call arrives, so a paused test clock pauses the pipeline too.

export const CREATE_STEPS = ["understand", "describe", "sources", "embedding", "saving", "backfill", "bootstrap"] as const;

interface Pipeline extends CreationSettings {
  startedAt: number;
}

// Kept beside the records, so a reset that replaces the records drops their pipelines with them.
const pipelines = new WeakMap<MonitorRecord, Pipeline>();

const FORK_REQUIRED = "OFFICIAL_MONITOR_FORK_REQUIRED: official monitors are shared and read-only; create your own monitor to change it";
const TOPIC_MAX = 200;
const NEW_MONITOR_SOURCES = ["src-gridpost", "src-ledgerline"];

/** A topic names something when it holds at least two letters in a row. */
const isMeaningfulTopic = (topic: string) => /\p{L}{2}/u.test(topic);

function topicKeywords(topic: string): string[] {
  return [...new Set(topic.toLowerCase().split(/[^\p{L}\p{N}-]+/u).filter((word) => word.length > 2))].slice(0, 6);
}

/** A monitor seeded mid-creation walks on from its step as if it had started that many steps ago. */
function pipelineOf(state: ServiceState, monitor: MonitorRecord): Pipeline | undefined {
  let pipeline = pipelines.get(monitor);
  if (!pipeline && monitor.createStatus === "processing") {
    const done = Math.max(0, CREATE_STEPS.indexOf(monitor.createStep as (typeof CREATE_STEPS)[number]));
    pipeline = { ...state.creation, startedAt: state.now() - done * state.creation.stepMs };
    pipelines.set(monitor, pipeline);
  }
  return pipeline;
}

function advance(state: ServiceState, monitor: MonitorRecord): void {
  const pipeline = pipelineOf(state, monitor);
  if (!pipeline || monitor.createStatus !== "processing") return;
  const reached = pipeline.stepMs > 0 ? Math.floor((state.now() - pipeline.startedAt) / pipeline.stepMs) : CREATE_STEPS.length;
  const failAt = pipeline.failAtStep === null ? -1 : CREATE_STEPS.indexOf(pipeline.failAtStep as (typeof CREATE_STEPS)[number]);
  if (failAt >= 0 && reached >= failAt) {
    monitor.createStep = CREATE_STEPS[failAt];
    monitor.createStatus = "failed";
    monitor.createError = pipeline.failError;
    monitor.baselineStatus = "empty";
    return;
  }
  const index = Math.min(reached, CREATE_STEPS.length);
  monitor.createStep = CREATE_STEPS[index] ?? "done";
  if (index > CREATE_STEPS.indexOf("describe")) {
    monitor.description ||= `Developments, announcements and analysis about ${monitor.title}.`;
    if (monitor.keywords.length === 0) monitor.keywords = topicKeywords(monitor.title);
  }
  if (index > CREATE_STEPS.indexOf("sources") && monitor.sourceIds.length === 0) monitor.sourceIds = [...NEW_MONITOR_SOURCES];
  if (index >= CREATE_STEPS.length) {
    monitor.createStatus = "ready";
    // The backfill found nothing: the new monitor has no items or developments yet.
    monitor.baselineStatus = "empty";
    monitor.updatedAt = state.isoNow();
    monitor.metrics = { newLast24h: 0, heatIndex: 0, lastActivityAt: state.isoNow() };
  }
}

/** Brings every running creation up to the present. */
export function advanceCreations(state: ServiceState): void {
  for (const monitor of state.monitors) advance(state, monitor);
}

function newMonitor(state: ServiceState, ownerId: string, topic: string): MonitorRecord {
  const now = state.isoNow();
  return {
    id: newId(),
    ownerId,
    official: false,
    title: topic,
    description: "",
    createdAt: now,
    updatedAt: now,
    sourceIds: [],
    createStatus: "processing",
    createStep: CREATE_STEPS[0],
    createHints: [],
    baselineStatus: "pending",
    entities: [],
    keywords: [],
    ...monitorSettingDefaults(),
  };
}

function createMonitor(state: ServiceState, req: Request, { user }: Caller): Reply {
  const raw = asObject(req.body).topic;
  const topic = typeof raw === "string" ? raw.trim() : "";
  if (!topic) return fail(400, ["topic must not be empty"]);
  if (topic.length > TOPIC_MAX) return fail(400, [`topic must be at most ${TOPIC_MAX} characters`]);
  if (!isMeaningfulTopic(topic)) return fail(400, "topic_not_meaningful");
  const monitor = newMonitor(state, user.id, topic);
  state.monitors.push(monitor);
  pipelines.set(monitor, { ...state.creation, startedAt: state.now() });
  advance(state, monitor);
  return ok(monitorView(state, monitor, user.id));
}

const isUnit = (value: unknown): value is number => typeof value === "number" && Number.isFinite(value) && value >= 0 && value <= 1;
const isTextList = (value: unknown): value is string[] => Array.isArray(value) && value.every((v) => typeof v === "string");

/** The changes that each write makes, or the validation messages that refuse it. */
const WRITES: Record<string, (monitor: MonitorRecord, body: JsonObject) => string[]> = {
  "PATCH sources": (m, body) => {
    if (!isUnit(body.minCosine)) return ["minCosine must be a number from 0 to 1"];
    m.minCosine = body.minCosine;
    return [];
  },
  "PATCH topic-scope": (m, body) => {
    const focus = body.focus ?? [];
    const exclude = body.exclude ?? [];
    const notes = body.notes ?? "";
    if (!isTextList(focus) || !isTextList(exclude) || typeof notes !== "string") return ["focus, exclude and notes are required"];
    m.topicScope = { focus: focus.slice(0, 12), exclude: exclude.slice(0, 12), notes: notes.slice(0, 1000) };
    return [];
  },
  "PATCH judge": (m, body) => {
    const length = body.quoteMaxLength;
    const prompt = body.criteriaPrompt ?? "";
    if (typeof length !== "number" || !Number.isInteger(length) || length < 200 || length > 8000) return ["quoteMaxLength must be a whole number from 200 to 8000"];
    if (typeof prompt !== "string" || prompt.length > 2000) return ["criteriaPrompt must be at most 2000 characters"];
    m.judge = { quoteMaxLength: length, criteriaPrompt: prompt };
    return [];
  },
  "PATCH push-preference": (m, body) => {
    if (typeof body.pushOnDevelopmentUpdate !== "boolean") return ["pushOnDevelopmentUpdate must be a boolean"];
    m.pushOnDevelopmentUpdate = body.pushOnDevelopmentUpdate;
    return [];
  },
  "POST judge/reset": (m) => {
    m.judge = { ...DEFAULT_JUDGE };
    return [];
  },
  "POST judge/reset-criteria-prompt": (m) => {
    m.judge = { ...m.judge, criteriaPrompt: "" };
    return [];
  },
};

export function monitorWriteRoutes(state: ServiceState): Router {
  const router = Router();
  router.use((_req, _res, next) => {
    advanceCreations(state);
    next();
  });

  router.post("/", authed(state, (req, caller) => createMonitor(state, req, caller)));

  /** Runs fn on a monitor the caller owns; official monitors answer 403 with the fork marker. */
  const writable = (fn: (req: Request, caller: Caller, monitor: MonitorRecord) => Reply) =>
    authed(state, (req, caller) => {
      const monitor = state.readableMonitor(caller.user.id, param(req, "id"));
      if (!monitor) return fail(404, "Monitor not found");
      if (monitor.official) return fail(403, FORK_REQUIRED);
      return fn(req, caller, monitor);
    });

  for (const [route, write] of Object.entries(WRITES)) {
    const [method, path] = route.split(" ");
    const handler = writable((req, { user }, monitor) => {
      const problems = write(monitor, asObject(req.body));
      if (problems.length > 0) return fail(400, problems);
      monitor.updatedAt = state.isoNow();
      return ok(monitorView(state, monitor, user.id));
    });
    if (method === "PATCH") router.patch(`/:id/${path}`, handler);
    else router.post(`/:id/${path}`, handler);
  }

  router.delete("/:id", writable((_req, _caller, monitor) => {
    state.monitors = state.monitors.filter((m) => m !== monitor);
    return ok(null);
  }));

  return router;
}

/** The control API's say over creations: how fast they run and where they fail. */
export function creationControlRoutes(state: ServiceState): Router {
  const router = Router();
  router.get("/", handle(() => ok(state.creation)));
  router.post("/", handle((req) => {
    const body = asObject(req.body);
    const problems: string[] = [];
    const next = { ...state.creation };
    if (body.stepMs !== undefined) {
      if (typeof body.stepMs === "number" && Number.isFinite(body.stepMs) && body.stepMs >= 0) next.stepMs = body.stepMs;
      else problems.push("stepMs must be a number of milliseconds");
    }
    if (body.failAtStep !== undefined) {
      if (body.failAtStep === null || CREATE_STEPS.includes(body.failAtStep as (typeof CREATE_STEPS)[number])) next.failAtStep = body.failAtStep as string | null;
      else problems.push(`failAtStep must be null or one of ${CREATE_STEPS.join(", ")}`);
    }
    if (body.failError !== undefined) {
      if (typeof body.failError === "string" && body.failError) next.failError = body.failError;
      else problems.push("failError must be a code");
    }
    if (problems.length > 0) return fail(400, problems);
    state.creation = next;
    return ok(next);
  }));
  return router;
}
