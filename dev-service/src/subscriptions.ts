// Following official monitors: subscribing (idempotent), the subscription's preferences and
// unsubscribing. Only official monitors have subscriptions.
import { Router, type Request } from "express";
import { asObject, fail, ok, param, type Reply } from "./http.js";
import type { MonitorRecord, SubscriptionRecord, UserRecord } from "./records.js";
import type { ServiceState } from "./state.js";
import { authed } from "./views.js";

const PREFERENCES = ["muted", "pushOnDevelopmentUpdate"] as const;

export function subscriptionRoutes(state: ServiceState): Router {
  const router = Router();

  const withOfficial = (fn: (req: Request, user: UserRecord, monitor: MonitorRecord) => Reply) =>
    authed(state, (req, { user }) => {
      const monitor = state.readableMonitor(user.id, param(req, "id"));
      if (!monitor) return fail(404, "Monitor not found");
      if (!monitor.official) return fail(400, "Only official monitors can be subscribed to");
      return fn(req, user, monitor);
    });

  const withSubscription = (fn: (req: Request, subscription: SubscriptionRecord) => Reply) =>
    withOfficial((req, user, monitor) => {
      const subscription = state.subscription(user.id, monitor.id);
      return subscription ? fn(req, subscription) : fail(404, "Not subscribed to this monitor");
    });

  router.post("/:id/subscribe", withOfficial((_req, user, monitor) => {
    let subscription = state.subscription(user.id, monitor.id);
    if (!subscription) {
      subscription = { userId: user.id, monitorId: monitor.id, subscribedAt: state.isoNow(), muted: false, pushOnDevelopmentUpdate: false };
      state.subscriptions.push(subscription);
    }
    return ok({ subscribedAt: subscription.subscribedAt, muted: subscription.muted });
  }));

  router.patch("/:id/subscription", withSubscription((req, subscription) => {
    const body = asObject(req.body);
    const given = PREFERENCES.filter((key) => key in body);
    if (given.length === 0) return fail(400, "muted or pushOnDevelopmentUpdate is required");
    const problems = given.filter((key) => typeof body[key] !== "boolean").map((key) => `${key} must be a boolean`);
    if (problems.length > 0) return fail(400, problems);
    for (const key of given) subscription[key] = body[key] as boolean;
    return ok({ muted: subscription.muted, pushOnDevelopmentUpdate: subscription.pushOnDevelopmentUpdate });
  }));

  router.delete("/:id/subscription", withSubscription((_req, subscription) => {
    state.subscriptions = state.subscriptions.filter((s) => s !== subscription);
    return ok(null);
  }));

  return router;
}
