import { Router, type Request } from "express";
import { asObject, fail, handle, normalizeEmail, ok, textField, type Reply } from "../http.js";
import type { CodePurpose } from "../records.js";
import type { ServiceState } from "../state.js";
import { authResultOf, requestLocale, requestTimeZone } from "../views.js";

const MIN_PASSWORD = 6;
const GOOGLE_DEV_PREFIX = "dev-google:";

// The nine sign-in calls. Refused credentials answer 401; bad input 400 with
// the list of problems; a registered address on registration 409; a code sent
// again within a minute 429.

export function authRoutes(state: ServiceState): Router {
  const router = Router();

  const signIn = (userId: string, impersonation = false): Reply => {
    const user = state.userById(userId);
    if (!user) return fail(401, "Account not found");
    return ok(authResultOf(state.issueToken(user.id, impersonation), user));
  };

  const newUserDefaults = (req: Request) => ({
    timeZone: requestTimeZone(req) ?? "Asia/Shanghai",
    locale: requestLocale(req) ?? "en",
  });

  const sendCode = (email: string, purpose: CodePurpose, deliver = true): Reply => {
    const result = state.sendCode(email, purpose, deliver);
    if (!result.sent) {
      return fail(429, `Too many requests. Try again in ${result.retryAfterSeconds} seconds.`);
    }
    return ok(null);
  };

  const emailOrFail = (body: Record<string, unknown>): string | Reply => {
    const email = normalizeEmail(body.email);
    return email ?? fail(400, ["email must be a valid email address"]);
  };

  router.post("/login", handle((req) => {
    const body = asObject(req.body);
    const account = textField(body, "account")?.trim() ?? "";
    const password = textField(body, "password") ?? "";
    const problems: string[] = [];
    if (!account) problems.push("account should not be empty");
    if (!password) problems.push("password should not be empty");
    if (problems.length > 0) return fail(400, problems);
    const wanted = account.toLowerCase();
    const user = state.users.find((u) => u.email === wanted || u.username.toLowerCase() === wanted);
    if (!user || user.password !== password) return fail(401, "Incorrect email or password");
    return signIn(user.id);
  }));

  router.post("/login/send-code", handle((req) => {
    const email = emailOrFail(asObject(req.body));
    if (typeof email !== "string") return email;
    if (!state.userByEmail(email)) return fail(404, "No account is registered with this email");
    return sendCode(email, "login");
  }));

  router.post("/login/otp", handle((req) => {
    const body = asObject(req.body);
    const email = emailOrFail(body);
    if (typeof email !== "string") return email;
    const code = textField(body, "code") ?? "";
    if (!/^\d{6}$/.test(code.trim())) return fail(400, ["code must be 6 digits"]);
    const user = state.userByEmail(email);
    if (!user || !state.consumeCode(email, "login", code)) return fail(401, "Invalid or expired verification code");
    return signIn(user.id);
  }));

  router.post("/google", handle((req) => {
    const idToken = textField(asObject(req.body), "idToken")?.trim() ?? "";
    if (!idToken) return fail(400, ["idToken should not be empty"]);
    const email = idToken.startsWith(GOOGLE_DEV_PREFIX) ? normalizeEmail(idToken.slice(GOOGLE_DEV_PREFIX.length)) : undefined;
    if (!email) return fail(401, "Invalid Google ID token");
    const user = state.userByEmail(email) ?? state.createUser({ email, password: "", ...newUserDefaults(req) });
    return signIn(user.id);
  }));

  router.post("/register/send-code", handle((req) => {
    const email = emailOrFail(asObject(req.body));
    if (typeof email !== "string") return email;
    if (state.userByEmail(email)) return fail(409, "This email is already registered");
    return sendCode(email, "register");
  }));

  router.post("/register", handle((req) => {
    const body = asObject(req.body);
    const email = normalizeEmail(body.email);
    const code = textField(body, "code")?.trim() ?? "";
    const password = textField(body, "password") ?? "";
    const confirmPassword = textField(body, "confirmPassword") ?? "";
    const problems: string[] = [];
    if (!email) problems.push("email must be a valid email address");
    if (!/^\d{6}$/.test(code)) problems.push("code must be 6 digits");
    if (password.length < MIN_PASSWORD) problems.push(`password must be at least ${MIN_PASSWORD} characters`);
    if (body.acceptTerms !== true) problems.push("acceptTerms must be accepted");
    if (problems.length > 0 || !email) return fail(400, problems);
    if (password !== confirmPassword) return fail(400, "Passwords do not match");
    if (state.userByEmail(email)) return fail(409, "This email is already registered");
    if (!state.consumeCode(email, "register", code)) return fail(400, "Invalid or expired verification code");
    const user = state.createUser({ email, password, ...newUserDefaults(req) });
    return signIn(user.id);
  }));

  router.post("/password-reset/send-code", handle((req) => {
    const email = emailOrFail(asObject(req.body));
    if (typeof email !== "string") return email;
    // An unknown address gets the same answer, so that the call tells nobody who is registered.
    return sendCode(email, "reset", state.userByEmail(email) !== undefined);
  }));

  router.post("/password-reset/confirm", handle((req) => {
    const body = asObject(req.body);
    const email = normalizeEmail(body.email);
    const code = textField(body, "code")?.trim() ?? "";
    const newPassword = textField(body, "newPassword") ?? "";
    const problems: string[] = [];
    if (!email) problems.push("email must be a valid email address");
    if (!/^\d{6}$/.test(code)) problems.push("code must be 6 digits");
    if (newPassword.length < MIN_PASSWORD) problems.push(`newPassword must be at least ${MIN_PASSWORD} characters`);
    if (problems.length > 0 || !email) return fail(400, problems);
    const user = state.userByEmail(email);
    if (!user || !state.consumeCode(email, "reset", code)) return fail(400, "Invalid or expired verification code");
    user.password = newPassword;
    state.revokeUser(user.id);
    return ok(null);
  }));

  router.post("/impersonate/exchange", handle((req) => {
    const code = textField(asObject(req.body), "code")?.trim() ?? "";
    if (!code) return fail(400, ["code should not be empty"]);
    const user = state.consumeImpersonationCode(code);
    if (!user) return fail(401, "This link is invalid or expired");
    return signIn(user.id, true);
  }));

  return router;
}
