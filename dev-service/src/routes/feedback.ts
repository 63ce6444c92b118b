import { Router } from "express";
import { asObject, fail, ok, type JsonObject } from "../http.js";
import type { ServiceState } from "../state.js";
import { authed } from "../views.js";

// The quality feedback inbox.

const FEEDBACK_CATEGORIES = [
  "false_positive", "false_negative", "intent_mismatch", "source_issue",
  "source_request", "brief_quality", "notification_noise", "other",
];
const TEXT_REQUIRED = new Set(["false_negative", "intent_mismatch", "source_request"]);
const SUBJECTS = ["notification", "monitor_overall", "feed_item"];
const SURFACES = ["notification_detail", "monitor_intel", "monitor_overall", "monitor_settings", "timeline_evidence"];
const FEEDBACK_MAX = 2000;

// Received reports, per state generation: a reset replaces the users list and with it the inbox.
const inboxes = new WeakMap<object, Set<string>>();

function feedbackProblems(body: JsonObject): string[] {
  const problems: string[] = [];
  if (typeof body.monitorId !== "string" || !body.monitorId) problems.push("monitorId is required");
  if (!SUBJECTS.includes(body.subjectType as string)) problems.push(`subjectType must be one of ${SUBJECTS.join(", ")}`);
  if (!SURFACES.includes(body.sourceSurface as string)) problems.push(`sourceSurface must be one of ${SURFACES.join(", ")}`);
  if (!FEEDBACK_CATEGORIES.includes(body.category as string)) problems.push(`category must be one of ${FEEDBACK_CATEGORIES.join(", ")}`);
  const text = body.body;
  if (text !== undefined && (typeof text !== "string" || text.length > FEEDBACK_MAX)) problems.push(`body must be text of at most ${FEEDBACK_MAX} characters`);
  const trimmed = typeof text === "string" ? text.trim() : "";
  if (TEXT_REQUIRED.has(body.category as string) && trimmed.length < 10) problems.push("body must hold at least 10 characters for this category");
  return problems;
}

/** POST /feedback/monitor-quality: the same report from the same user again answers duplicate. */
export function feedbackRoutes(state: ServiceState): Router {
  const router = Router();
  router.post("/monitor-quality", authed(state, (req, { user }) => {
    const body = asObject(req.body);
    const problems = feedbackProblems(body);
    if (problems.length > 0) return fail(400, problems);
    if (!state.readableMonitor(user.id, body.monitorId as string)) return fail(404, "Monitor not found");
    let inbox = inboxes.get(state.users);
    if (!inbox) inboxes.set(state.users, (inbox = new Set()));
    const key = JSON.stringify([
      user.id, body.monitorId, body.subjectType, body.feedItemId ?? null, body.notificationId ?? null,
      body.category, typeof body.body === "string" ? body.body.trim() : "",
    ]);
    const duplicate = inbox.has(key);
    inbox.add(key);
    return ok({ duplicate });
  }));
  return router;
}
