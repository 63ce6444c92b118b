import assert from "node:assert/strict";
import { after, before, beforeEach, describe, it } from "node:test";
import { startHarness, type Answer, type Harness } from "./helpers.js";

const DEMO = { account: "demo@quorvel.test", password: "quorvel-demo" };

let h: Harness;
before(async () => {
  h = await startHarness();
});
after(() => h.close());
beforeEach(async () => {
  await h.control("POST", "/reset");
  h.logLines.length = 0;
});

function assertFailure(answer: Answer, status: number, message?: string | RegExp) {
  assert.equal(answer.status, status, JSON.stringify(answer.body));
  assert.deepEqual(Object.keys(answer.body), ["code", "message", "data"]);
  assert.equal(answer.body.code, status);
  assert.equal(answer.body.data, null);
  if (typeof message === "string") assert.equal(answer.body.message, message);
  else if (message) assert.match(String(answer.body.message), message);
}

function assertSignedIn(answer: Answer, email: string): string {
  assert.equal(answer.status, 200, JSON.stringify(answer.body));
  assert.equal(answer.body.code, 200);
  const { access_token, user } = answer.body.data;
  assert.equal(typeof access_token, "string");
  assert.ok(access_token.length >= 20);
  assert.equal(user.email, email);
  for (const key of ["id", "username", "role", "timeZone", "locale"]) assert.equal(typeof user[key], "string", key);
  return access_token;
}

async function lastCode(email: string, purpose: string): Promise<string> {
  const answer = await h.control("GET", `/codes?email=${encodeURIComponent(email)}&purpose=${purpose}`);
  assert.equal(answer.status, 200);
  return answer.body.data.last;
}

describe("envelope", () => {
  it("wraps a success as code 200 with the payload in data", async () => {
    const answer = await h.api("GET", "/health");
    assert.equal(answer.status, 200);
    assert.deepEqual(answer.body, { code: 200, message: "ok", data: { status: "ok" } });
  });

  const failures: Array<{ name: string; method: string; path: string; body?: unknown; raw?: string; status: number; message: string | RegExp }> = [
    { name: "wrong password", method: "POST", path: "/auth/login", body: { ...DEMO, password: "nope" }, status: 401, message: "Incorrect email or password" },
    { name: "unknown account", method: "POST", path: "/auth/login", body: { account: "ghost@quorvel.test", password: "x" }, status: 401, message: "Incorrect email or password" },
    { name: "protected call without a token", method: "GET", path: "/users/me", status: 401, message: "Authentication required" },
    { name: "unknown route", method: "GET", path: "/no/such/thing", status: 404, message: /No route for GET/ },
    { name: "malformed JSON", method: "POST", path: "/auth/login", raw: "{oops", status: 400, message: "Invalid JSON body" },
  ];
  for (const c of failures) {
    it(`answers ${c.status} in the envelope: ${c.name}`, async () => {
      const answer =
        c.raw === undefined
          ? await h.api(c.method, c.path, { body: c.body })
          : await fetch(`${h.base}/api${c.path}`, { method: c.method, headers: { "Content-Type": "application/json" }, body: c.raw })
              .then(async (r) => ({ status: r.status, headers: r.headers, body: await r.json() }));
      assertFailure(answer, c.status, c.message);
    });
  }

  it("lists every validation problem as a list of texts", async () => {
    const answer = await h.api("POST", "/auth/register", { body: { email: "not-an-email", code: "12", password: "123", acceptTerms: false } });
    assertFailure(answer, 400);
    assert.deepEqual(answer.body.message, [
      "email must be a valid email address",
      "code must be 6 digits",
      "password must be at least 6 characters",
      "acceptTerms must be accepted",
    ]);
  });
});

describe("password sign-in and the session", () => {
  it("signs in by e-mail or user name and the token reads the profile", async () => {
    const token = assertSignedIn(await h.api("POST", "/auth/login", { body: DEMO }), DEMO.account);
    assertSignedIn(await h.api("POST", "/auth/login", { body: { account: "Demo Analyst", password: DEMO.password } }), DEMO.account);
    const me = await h.api("GET", "/users/me", { token });
    assert.equal(me.status, 200);
    assert.deepEqual(Object.keys(me.body.data), ["_id", "email", "username", "timeZone", "locale", "officialOnboardingSkipped"]);
    assert.equal(me.body.data.email, DEMO.account);
  });

  it("answers 401 for a token revoked by token or by address, and for an unknown one", async () => {
    const first = await h.signIn(DEMO.account, DEMO.password);
    const second = await h.signIn(DEMO.account, DEMO.password);
    assert.deepEqual((await h.control("POST", "/revoke", { token: first })).body.data, { revoked: 1 });
    assertFailure(await h.api("GET", "/users/me", { token: first }), 401, "Invalid or expired token");
    assert.equal((await h.api("GET", "/users/me", { token: second })).status, 200);

    await h.control("POST", "/revoke", { email: DEMO.account });
    assertFailure(await h.api("GET", "/users/me", { token: second }), 401);
    assertFailure(await h.api("GET", "/monitors", { token: "made-up-token" }), 401);
  });

  it("changes the password: a new token comes back and the old sessions end", async () => {
    const token = await h.signIn(DEMO.account, DEMO.password);
    const other = await h.signIn(DEMO.account, DEMO.password);
    assertFailure(await h.api("POST", "/users/me/password", { token, body: { oldPassword: "wrong", newPassword: "secret-2" } }), 400);

    const answer = await h.api("POST", "/users/me/password", { token, body: { oldPassword: DEMO.password, newPassword: "secret-2" } });
    assert.equal(answer.status, 200);
    const fresh = answer.body.data.access_token;
    assert.equal(typeof fresh, "string");
    for (const gone of [token, other]) assertFailure(await h.api("GET", "/users/me", { token: gone }), 401);
    assert.equal((await h.api("GET", "/users/me", { token: fresh })).status, 200);
    assertFailure(await h.api("POST", "/auth/login", { body: DEMO }), 401);
    assert.equal((await h.api("POST", "/auth/login", { body: { ...DEMO, password: "secret-2" } })).status, 200);
  });

  it("updates the profile, refuses a zone that is no IANA zone, and records the onboarding skip", async () => {
    const token = await h.signIn(DEMO.account, DEMO.password);
    const bad = await h.api("PUT", "/users/me/profile", { token, body: { username: "X", timeZone: "Mars/Olympus", locale: "fr" } });
    assertFailure(bad, 400);
    assert.deepEqual(bad.body.message, ["timeZone must be an IANA time zone", "locale must be one of en, zh-CN, ja, ko"]);

    const saved = await h.api("PUT", "/users/me/profile", { token, body: { username: " Ana ", timeZone: "Asia/Tokyo", locale: "ja" } });
    assert.equal(saved.status, 200);
    assert.deepEqual(
      { username: saved.body.data.username, timeZone: saved.body.data.timeZone, locale: saved.body.data.locale },
      { username: "Ana", timeZone: "Asia/Tokyo", locale: "ja" },
    );
    // The account page allows a name of 64 characters; the service takes it, and no longer one.
    const longest = "n".repeat(64);
    assert.equal((await h.api("PUT", "/users/me/profile", { token, body: { username: longest } })).body.data.username, longest);
    assertFailure(await h.api("PUT", "/users/me/profile", { token, body: { username: `${longest}n` } }), 400);

    const skipped = await h.api("POST", "/users/me/official-onboarding/skip", { token });
    assert.equal(skipped.body.data.officialOnboardingSkipped, true);
    assert.equal((await h.api("GET", "/users/me", { token })).body.data.officialOnboardingSkipped, true);
  });
});

describe("e-mail codes", () => {
  it("registers with a mailed code and consent; the address is then taken (409)", async () => {
    const email = "new.user@quorvel.test";
    const sent = await h.api("POST", "/auth/register/send-code", { body: { email: "  New.User@Quorvel.test " } });
    assert.deepEqual(sent.body, { code: 200, message: "ok", data: null });
    const code = await lastCode(email, "register");
    assert.match(code, /^\d{6}$/);
    assert.ok(h.logLines.includes(`[mail] code for ${email}: ${code}`), h.logLines.join("\n"));

    const wrong = code === "000000" ? "111111" : "000000";
    const body = { email, code: wrong, password: "secret1", confirmPassword: "secret1", acceptTerms: true };
    assertFailure(await h.api("POST", "/auth/register", { body }), 400, "Invalid or expired verification code");
    assertFailure(await h.api("POST", "/auth/register", { body: { ...body, code, confirmPassword: "other1" } }), 400, "Passwords do not match");

    const answer = await h.api("POST", "/auth/register", {
      body: { ...body, code },
      headers: { "x-lang": "ko", "Accept-Language": "ko", "x-time-zone": "Asia/Seoul" },
    });
    const token = assertSignedIn(answer, email);
    assert.equal(answer.body.data.user.locale, "ko");
    assert.equal(answer.body.data.user.timeZone, "Asia/Seoul");
    assert.equal((await h.api("GET", "/users/me", { token })).status, 200);

    assertFailure(await h.api("POST", "/auth/register/send-code", { body: { email } }), 409, "This email is already registered");
    assertFailure(await h.api("POST", "/auth/register/send-code", { body: { email: DEMO.account } }), 409);
  });

  it("refuses a second send within a minute with 429, per address and purpose", async () => {
    const email = "someone@quorvel.test";
    assert.equal((await h.api("POST", "/auth/register/send-code", { body: { email } })).status, 200);
    assertFailure(await h.api("POST", "/auth/register/send-code", { body: { email } }), 429, /Try again in \d+ seconds/);
    assert.equal((await h.api("POST", "/auth/register/send-code", { body: { email: "other@quorvel.test" } })).status, 200);

    assert.equal((await h.api("POST", "/auth/login/send-code", { body: { email: DEMO.account } })).status, 200);
    assertFailure(await h.api("POST", "/auth/login/send-code", { body: { email: DEMO.account } }), 429);
    assert.equal((await h.api("POST", "/auth/password-reset/send-code", { body: { email: DEMO.account } })).status, 200);
    assertFailure(await h.api("POST", "/auth/password-reset/send-code", { body: { email: DEMO.account } }), 429);
    // Only the sends that went out were mailed.
    assert.equal(h.logLines.filter((l) => l.startsWith("[mail]")).length, 4);
  });

  it("signs in by code once; the same code is refused the second time", async () => {
    assertFailure(await h.api("POST", "/auth/login/send-code", { body: { email: "ghost@quorvel.test" } }), 404);
    await h.api("POST", "/auth/login/send-code", { body: { email: DEMO.account } });
    const code = await lastCode(DEMO.account, "login");
    assertSignedIn(await h.api("POST", "/auth/login/otp", { body: { email: DEMO.account, code } }), DEMO.account);
    assertFailure(await h.api("POST", "/auth/login/otp", { body: { email: DEMO.account, code } }), 401, "Invalid or expired verification code");
  });

  it("resets a password in two steps and ends the user's sessions", async () => {
    const token = await h.signIn(DEMO.account, DEMO.password);
    // An unknown address is answered the same way, but nothing is mailed.
    assert.equal((await h.api("POST", "/auth/password-reset/send-code", { body: { email: "ghost@quorvel.test" } })).status, 200);
    assert.equal(await lastCode("ghost@quorvel.test", "reset"), null);

    await h.api("POST", "/auth/password-reset/send-code", { body: { email: DEMO.account } });
    const code = await lastCode(DEMO.account, "reset");
    assertFailure(await h.api("POST", "/auth/password-reset/confirm", { body: { email: DEMO.account, code, newPassword: "123" } }), 400);
    const done = await h.api("POST", "/auth/password-reset/confirm", { body: { email: DEMO.account, code, newPassword: "brand-new" } });
    assert.deepEqual(done.body, { code: 200, message: "ok", data: null });

    assertFailure(await h.api("GET", "/users/me", { token }), 401);
    assertFailure(await h.api("POST", "/auth/login", { body: DEMO }), 401);
    await h.signIn(DEMO.account, "brand-new");
    assertFailure(await h.api("POST", "/auth/password-reset/confirm", { body: { email: DEMO.account, code, newPassword: "again-new" } }), 400);
  });
});

describe("Google and impersonation", () => {
  it("signs in with a dev Google token, creating the account on first use", async () => {
    const first = await h.api("POST", "/auth/google", { body: { idToken: "dev-google:g.user@quorvel.test" } });
    assertSignedIn(first, "g.user@quorvel.test");
    const again = await h.api("POST", "/auth/google", { body: { idToken: "dev-google:G.User@quorvel.test" } });
    assert.equal(again.body.data.user.id, first.body.data.user.id);
    assertFailure(await h.api("POST", "/auth/google", { body: { idToken: "eyJhbGciOi.not-a-dev-token" } }), 401, "Invalid Google ID token");
  });

  it("exchanges an impersonation code exactly once, for a session that cannot change the password", async () => {
    const created = await h.control("POST", "/impersonation-code", { email: "newcomer@quorvel.test" });
    const code = created.body.data.code;
    const answer = await h.api("POST", "/auth/impersonate/exchange", { body: { code } });
    const token = assertSignedIn(answer, "newcomer@quorvel.test");
    assert.equal((await h.api("GET", "/users/me", { token })).body.data.email, "newcomer@quorvel.test");

    assertFailure(await h.api("POST", "/auth/impersonate/exchange", { body: { code } }), 401, "This link is invalid or expired");
    assertFailure(await h.api("POST", "/auth/impersonate/exchange", { body: { code: "never-issued" } }), 401);
    assertFailure(
      await h.api("POST", "/users/me/password", { token, body: { oldPassword: "quorvel-newcomer", newPassword: "hijacked" } }),
      403,
    );
    // The impersonated user's own sign-in is untouched.
    await h.signIn("newcomer@quorvel.test", "quorvel-newcomer");
  });
});

describe("control knobs", () => {
  it("fails a named call the given number of times, then lets it through", async () => {
    const set = await h.control("POST", "/knobs", { route: "POST /api/auth/login", failStatus: 503, times: 2 });
    assert.equal(set.status, 200);
    assertFailure(await h.api("POST", "/auth/login", { body: DEMO }), 503, /Injected failure/);
    assertFailure(await h.api("POST", "/auth/login", { body: DEMO }), 503);
    assert.equal((await h.api("POST", "/auth/login", { body: DEMO })).status, 200);
  });

  it("matches path parameters and answers a custom body, such as a proxy's HTML page", async () => {
    const token = await h.signIn(DEMO.account, DEMO.password);
    await h.control("POST", "/knobs", { route: "GET /monitors/:id", failStatus: 502, failBody: "<!DOCTYPE html><h1>Bad gateway</h1>" });
    const answer = await h.api("GET", "/monitors/5eed00020000000000000001", { token });
    assert.equal(answer.status, 502);
    assert.match(String(answer.body), /^<!DOCTYPE html>/);
    assert.match(answer.headers.get("content-type") ?? "", /text\/html/);
    assert.equal((await h.api("GET", "/monitors", { token })).status, 200);

    await h.control("DELETE", "/knobs");
    assert.equal((await h.api("GET", "/monitors/5eed00020000000000000001", { token })).status, 200);
  });

  it("replaces the data of one signed-in caller's answers, null included, until the knob is removed", async () => {
    const mine = await h.signIn(DEMO.account, DEMO.password);
    const other = await h.signIn(DEMO.account, DEMO.password);
    const set = await h.control("POST", "/knobs", { route: "GET /monitors", data: null, token: mine });
    const answer = await h.api("GET", "/monitors?recentHours=24", { token: mine });
    assert.deepEqual([answer.status, answer.body.code, answer.body.data], [200, 200, null]);
    assert.ok(Array.isArray((await h.api("GET", "/monitors", { token: other })).body.data));
    // A failure keeps its own envelope.
    assertFailure(await h.api("GET", "/monitors"), 401);

    await h.control("POST", "/knobs", { route: "GET /users/me", data: [null, { title: "no id" }] });
    assert.deepEqual((await h.api("GET", "/users/me", { token: other })).body.data, [null, { title: "no id" }]);

    assert.equal((await h.control("DELETE", `/knobs/${set.body.data.id}`)).status, 200);
    assert.ok(Array.isArray((await h.api("GET", "/monitors", { token: mine })).body.data));
    assertFailure(await h.control("DELETE", `/knobs/${set.body.data.id}`), 404);
  });

  it("holds a call until it is released, then answers it as the knob says; a reset lets every held call go", async () => {
    const token = await h.signIn(DEMO.account, DEMO.password);
    const set = await h.control("POST", "/knobs", { route: "GET /users/me", hold: true, failStatus: 503, times: 2 });
    const heldCalls = async () => (await h.control("GET", "/held")).body.data;
    let answered = false;
    const first = h.api("GET", "/users/me", { token }).then((answer) => {
      answered = true;
      return answer;
    });
    while ((await heldCalls()).length === 0);
    assert.deepEqual(await heldCalls(), [{ knob: set.body.data.id, method: "GET", path: "/api/users/me" }]);
    assert.equal(answered, false);
    assert.equal((await h.control("POST", "/release", { knob: set.body.data.id })).body.data.released, 1);
    assertFailure(await first, 503);
    assert.deepEqual(await heldCalls(), []);

    const second = h.api("GET", "/users/me", { token });
    while ((await heldCalls()).length === 0);
    await h.control("POST", "/reset");
    assertFailure(await second, 503);
    assertFailure(await h.control("POST", "/release", { knob: "1" }), 400);
  });

  it("acts on a call at once and holds only its answer, which still tells what the service saw then", async () => {
    const token = await h.signIn(DEMO.account, DEMO.password);
    const unread = async () => (await h.api("GET", "/notifications/unread-count", { token })).body.data.count;
    const before = await unread();
    assert.ok(before > 0);
    const set = await h.control("POST", "/knobs", { route: "PATCH /notifications/read-all", holdAnswer: true, data: { modified: -1 }, times: 1 });
    const heldCalls = async () => (await h.control("GET", "/held")).body.data;
    let answered = false;
    const marking = h.api("PATCH", "/notifications/read-all", { token }).then((answer) => {
      answered = true;
      return answer;
    });
    while ((await heldCalls()).length === 0);
    assert.deepEqual(await heldCalls(), [{ knob: set.body.data.id, method: "PATCH", path: "/api/notifications/read-all", answered: true }]);
    // The service has already marked them; the caller has heard nothing.
    assert.equal(await unread(), 0);
    assert.equal(answered, false);

    assert.equal((await h.control("POST", "/release", { knob: set.body.data.id })).body.data.released, 1);
    const answer = await marking;
    assert.deepEqual([answer.status, answer.body.data], [200, { modified: -1 }]);

    // A list read before a deletion, answered after it, still holds the deleted notification.
    const list = await h.control("POST", "/knobs", { route: "GET /notifications", holdAnswer: true, token, times: 1 });
    const listing = h.api("GET", "/notifications?page=1&pageSize=50", { token });
    while ((await heldCalls()).length === 0);
    const first = (await h.api("GET", "/notifications?page=1&pageSize=1", { token })).body.data.items[0];
    assert.equal((await h.api("DELETE", `/notifications/${first.id}`, { token })).status, 200);
    await h.control("POST", "/release", { knob: list.body.data.id });
    const late = (await listing).body.data;
    assert.equal(late.items[0].id, first.id);
    assert.equal(late.total, (await h.api("GET", "/notifications", { token })).body.data.total + 1);
  });

  it("lets a reset send every held answer", async () => {
    const token = await h.signIn(DEMO.account, DEMO.password);
    await h.control("POST", "/knobs", { route: "GET /users/me", holdAnswer: true });
    const reading = h.api("GET", "/users/me", { token });
    while ((await h.control("GET", "/held")).body.data.length === 0);
    await h.control("POST", "/reset");
    assert.equal((await reading).status, 200);
  });

  it("refuses a knob it cannot read", async () => {
    const answer = await h.control("POST", "/knobs", { route: "login", failStatus: 42 });
    assertFailure(answer, 400);
    assert.equal(answer.body.message.length, 2);
    const both = await h.control("POST", "/knobs", { route: "GET /monitors", failStatus: 500, data: [], token: "" });
    assertFailure(both, 400);
    assert.equal(both.body.message.length, 2);
    const holds = await h.control("POST", "/knobs", { route: "GET /monitors", hold: true, holdAnswer: true, failStatus: 500 });
    assertFailure(holds, 400);
    assert.deepEqual(holds.body.message, ["hold and holdAnswer exclude each other", "holdAnswer and failStatus exclude each other"]);
    assertFailure(await h.control("POST", "/knobs", { route: "GET /monitors", holdAnswer: "yes" }), 400);
  });

  it("answers the client update that was set: none names the asking version, force an update", async () => {
    const ask = () => h.api("GET", "/app/client-update?platform=windows&version=0.1.3");
    assert.deepEqual(
      { status: (await ask()).body.data.status, latestVersion: (await ask()).body.data.latestVersion },
      { status: "none", latestVersion: "0.1.3" },
    );
    await h.control("POST", "/client-update", { kind: "forced", latestVersion: "0.3.0" });
    const forced = (await ask()).body.data;
    assert.equal(forced.status, "force");
    assert.equal(forced.latestVersion, "0.3.0");
    await h.control("POST", "/client-update", { kind: "soft", softSnoozeHours: 6 });
    assert.deepEqual([(await ask()).body.data.status, (await ask()).body.data.softSnoozeHours], ["soft", 6]);
    // A client on the offered version, or a later one, is current.
    await h.control("POST", "/client-update", { kind: "force", latestVersion: "0.1.10" });
    for (const [version, status] of [["0.1.9", "force"], ["0.1.10", "none"], ["0.2.0", "none"], ["x", "force"]]) {
      const answer = (await h.api("GET", `/app/client-update?platform=windows&version=${version}`)).body.data;
      assert.equal(answer.status, status, version);
    }
    assertFailure(await h.control("POST", "/client-update", { kind: "later" }), 400);
  });
});
