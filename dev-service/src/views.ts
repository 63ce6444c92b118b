import type { Request, RequestHandler } from "express";
import { fail, sendReply, type Reply } from "./http.js";
import { LOCALES, type DevelopmentRecord, type GateDecisionRecord, type Locale, type MonitorRecord, type NotificationRecord, type SessionRecord, type UserRecord } from "./records.js";
import type { Caller, ServiceState } from "./state.js";

// What the records look like to the client, and the bearer-token check.

export function profileOf(user: UserRecord) {
  return {
    _id: user.id,
    email: user.email,
    username: user.username,
    timeZone: user.timeZone,
    locale: user.locale,
    officialOnboardingSkipped: user.officialOnboardingSkipped,
  };
}

export function authResultOf(session: SessionRecord, user: UserRecord) {
  return {
    access_token: session.token,
    user: {
      id: user.id,
      _id: user.id,
      email: user.email,
      username: user.username,
      role: user.role,
      timeZone: user.timeZone,
      locale: user.locale,
    },
  };
}

export function monitorView(state: ServiceState, monitor: MonitorRecord, userId: string) {
  const { id, title, ownerId: _owner, official: _official, createError: _error, ...fields } = monitor;
  const subscription = monitor.official ? state.subscription(userId, monitor.id) : undefined;
  return {
    id,
    title,
    ...fields,
    isOfficial: subscription !== undefined,
    subscribedAt: subscription?.subscribedAt ?? null,
    ...(monitor.official
      ? {
          subscriptionMuted: subscription ? subscription.muted : null,
          subscriptionPushOnDevelopmentUpdate: subscription?.pushOnDevelopmentUpdate ?? false,
        }
      : {}),
  };
}

export function officialView(state: ServiceState, monitor: MonitorRecord, userId: string) {
  return {
    id: monitor.id,
    title: monitor.title,
    description: monitor.description,
    heatIndex: monitor.metrics?.heatIndex,
    newLast24h: monitor.metrics?.newLast24h ?? 0,
    sourceCount: monitor.sourceIds.length,
    subscribed: state.subscription(userId, monitor.id) !== undefined,
  };
}

export function developmentView(development: DevelopmentRecord, monitorTitle?: string) {
  const { alertIds: _alerts, monitorId, ...fields } = development;
  return monitorTitle === undefined ? fields : { ...fields, monitorId, monitorTitle };
}

export function decisionView(decision: GateDecisionRecord) {
  const { monitorId: _monitor, feedItemId: _item, ...fields } = decision;
  return fields;
}

export function notificationView(notification: NotificationRecord) {
  const { userId: _user, ...fields } = notification;
  return fields;
}

export function isTimeZone(value: string): boolean {
  try {
    new Intl.DateTimeFormat("en", { timeZone: value });
    return value.length > 0;
  } catch {
    return false;
  }
}

export function asLocale(value: unknown): Locale | undefined {
  return LOCALES.find((l) => l === value);
}

/** The language the request names in x-lang or Accept-Language, when it is one of the four. */
export function requestLocale(req: Request): Locale | undefined {
  const raw = req.get("x-lang") ?? req.get("accept-language")?.split(",")[0]?.split(";")[0]?.trim();
  return asLocale(raw);
}

export function requestTimeZone(req: Request): string | undefined {
  const zone = req.get("x-time-zone");
  return zone && isTimeZone(zone) ? zone : undefined;
}

export function bearerToken(req: Request): string | undefined {
  const match = /^Bearer\s+(\S+)\s*$/i.exec(req.get("authorization") ?? "");
  return match?.[1];
}

export function unauthorized(req: Request): Reply {
  return fail(401, bearerToken(req) === undefined ? "Authentication required" : "Invalid or expired token");
}

/** A handler that runs only for a valid, unrevoked bearer token and answers 401 otherwise. */
export function authed(
  state: ServiceState,
  fn: (req: Request, caller: Caller) => Reply | Promise<Reply>,
): RequestHandler {
  return async (req, res) => {
    const caller = state.resolveToken(bearerToken(req));
    sendReply(res, caller ? await fn(req, caller) : unauthorized(req));
  };
}
