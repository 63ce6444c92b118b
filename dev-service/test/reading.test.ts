import assert from "node:assert/strict";
import { setTimeout as wait } from "node:timers/promises";
import { describe, it } from "node:test";
import { demoSession } from "./helpers.js";

const session = demoSession();

const monitorsByTitle = async () => {
  const list = await session.h.api("GET", "/monitors?recentHours=168", { token: session.token });
  return new Map<string, any>(list.body.data.map((m: any) => [m.title, m]));
};

describe("monitor quality feedback", () => {
  const report = async (fields: Record<string, unknown> = {}) => {
    const battery = (await monitorsByTitle()).get("Solid-state battery supply chain");
    return session.h.api("POST", "/feedback/monitor-quality", {
      token: session.token,
      body: { monitorId: battery.id, subjectType: "monitor_overall", sourceSurface: "monitor_intel", category: "other", platform: "web", ...fields },
    });
  };

  it("answers duplicate for the same report from the same user, until a reset", async () => {
    assert.deepEqual((await report({ body: "Too noisy" })).body.data, { duplicate: false });
    assert.deepEqual((await report({ body: "  Too noisy " })).body.data, { duplicate: true });
    assert.deepEqual((await report({ body: "Something else" })).body.data, { duplicate: false });
    await session.h.control("POST", "/reset");
    session.token = await session.h.signIn("demo@quorvel.test", "quorvel-demo");
    assert.deepEqual((await report({ body: "Too noisy" })).body.data, { duplicate: false });
  });

  for (const [name, fields, status] of [
    ["a short text for a category that needs one", { category: "intent_mismatch", body: "too short" }, 400],
    ["an unknown category", { category: "bad" }, 400],
    ["a text over 2000 characters", { body: "x".repeat(2001) }, 400],
    ["a monitor the user cannot read", { monitorId: "nope" }, 404],
  ] as const) {
    it(`refuses ${name}`, async () => {
      assert.equal((await report(fields)).status, status);
    });
  }

  it("needs a session", async () => {
    const answer = await session.h.api("POST", "/feedback/monitor-quality", { body: {} });
    assert.equal(answer.status, 401);
  });
});

describe("reading fixtures", () => {
  it("holds a monitor in each state of creation", async () => {
    const byTitle = await monitorsByTitle();
    const states = [...byTitle.values()].map((m) => [m.createStatus, m.baselineStatus]);
    assert.ok(states.some(([c, b]) => c === "ready" && b === "ready"));
    assert.ok(states.some(([c, b]) => c === "ready" && (b === "pending" || b === "limited")));
    assert.ok(states.some(([c]) => c === "processing"));
    const failed = byTitle.get("Quarterly zinc tariff rulings");
    const status = await session.h.api("GET", `/monitors/${failed.id}/create-status`, { token: session.token });
    assert.deepEqual(status.body.data, { createStatus: "failed", createStep: "sources", createError: "pipeline_failed" });
  });

  it("walks the seeded creation on to ready, with intelligence once it is", async () => {
    await session.h.control("POST", "/creation", { stepMs: 10 });
    const creating = [...(await monitorsByTitle()).values()].find((m) => m.createStatus === "processing");
    assert.ok(creating);
    const before = await session.h.api("GET", `/monitors/${creating.id}/intelligence`, { token: session.token });
    assert.equal(before.body.data.intelligenceReady, false);
    await wait(150);
    const status = await session.h.api("GET", `/monitors/${creating.id}/create-status`, { token: session.token });
    assert.equal(status.body.data.createStatus, "ready");
    const after = await session.h.api("GET", `/monitors/${creating.id}/intelligence`, { token: session.token });
    assert.equal(after.body.data.intelligenceReady, true);
  });

  it("lists developments over several days, keeping one whose time does not parse", async () => {
    const battery = (await monitorsByTitle()).get("Solid-state battery supply chain");
    const answer = await session.h.api("GET", `/monitors/${battery.id}/developments?recentHours=2160&pageSize=50`, { token: session.token });
    const times: string[] = answer.body.data.items.map((d: any) => d.occurredAt);
    assert.ok(times.includes("not-a-time"));
    const days = new Set(times.filter((t) => !Number.isNaN(Date.parse(t))).map((t) => t.slice(0, 10)));
    assert.ok(days.size >= 4, `days: ${[...days].join(", ")}`);
  });
});
