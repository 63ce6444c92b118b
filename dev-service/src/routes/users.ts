import { Router } from "express";
import { asObject, fail, ok, textField } from "../http.js";
import type { ServiceState } from "../state.js";
import { asLocale, authed, isTimeZone, profileOf } from "../views.js";

const MIN_PASSWORD = 6;
/** The longest display name the account page lets a user type. */
const MAX_USERNAME = 64;

export function userRoutes(state: ServiceState): Router {
  const router = Router();

  router.get("/me", authed(state, (_req, { user }) => ok(profileOf(user))));

  // Fields that are left out keep their values; the page always sends all three.
  router.put("/me/profile", authed(state, (req, { user }) => {
    const body = asObject(req.body);
    const problems: string[] = [];
    let username: string | undefined;
    if (body.username !== undefined) {
      username = typeof body.username === "string" ? body.username.trim() : "";
      if (!username) problems.push("username should not be empty");
      else if (username.length > MAX_USERNAME) problems.push(`username must be at most ${MAX_USERNAME} characters`);
    }
    if (body.timeZone !== undefined && !(typeof body.timeZone === "string" && isTimeZone(body.timeZone))) {
      problems.push("timeZone must be an IANA time zone");
    }
    const locale = body.locale === undefined ? undefined : asLocale(body.locale);
    if (body.locale !== undefined && !locale) problems.push("locale must be one of en, zh-CN, ja, ko");
    if (problems.length > 0) return fail(400, problems);
    if (username !== undefined) user.username = username;
    if (typeof body.timeZone === "string") user.timeZone = body.timeZone;
    if (locale) user.locale = locale;
    return ok(profileOf(user));
  }));

  // A changed password ends the user's other sessions; this one carries on with a new token.
  router.post("/me/password", authed(state, (req, { user, session }) => {
    if (session.impersonation) return fail(403, "Passwords cannot be changed in an impersonation session");
    const body = asObject(req.body);
    const oldPassword = textField(body, "oldPassword") ?? "";
    const newPassword = textField(body, "newPassword") ?? "";
    if (newPassword.length < MIN_PASSWORD) return fail(400, [`newPassword must be at least ${MIN_PASSWORD} characters`]);
    if (oldPassword !== user.password) return fail(400, "Current password is incorrect");
    user.password = newPassword;
    const next = state.issueToken(user.id);
    state.revokeUser(user.id, next.token);
    return ok({ access_token: next.token });
  }));

  router.post("/me/official-onboarding/skip", authed(state, (_req, { user }) => {
    user.officialOnboardingSkipped = true;
    return ok(profileOf(user));
  }));

  return router;
}
