import assert from "node:assert/strict";
import { setTimeout as wait } from "node:timers/promises";
import { describe, it } from "node:test";
import { demoSession } from "./helpers.js";

const session = demoSession();

const pace = (settings: Record<string, unknown>) => session.h.control("POST", "/creation", settings);
const create = (topic: unknown) => session.h.api("POST", "/monitors", { token: session.token, body: { topic } });
const status = (id: string) => session.h.api("GET", `/monitors/${id}/create-status`, { token: session.token });

describe("monitor creation", () => {
  it("starts a processing monitor that the list shows first", async () => {
    await pace({ stepMs: 60_000 });
    const answer = await create("  Offshore wind auctions  ");
    assert.equal(answer.status, 200, JSON.stringify(answer.body));
    const monitor = answer.body.data;
    assert.equal(monitor.title, "Offshore wind auctions");
    assert.deepEqual([monitor.createStatus, monitor.createStep, monitor.baselineStatus], ["processing", "understand", "pending"]);
    assert.equal("ownerId" in monitor, false);

    const list = await session.h.api("GET", "/monitors?recentHours=168", { token: session.token });
    assert.equal(list.body.data[0].id, monitor.id);
    assert.deepEqual((await status(monitor.id)).body.data, { createStatus: "processing", createStep: "understand" });
  });

  it("walks through the steps at the pace the control API sets and ends ready", async () => {
    await pace({ stepMs: 15 });
    const { id } = (await create("Grid-scale storage tenders")).body.data;
    await wait(200);
    assert.deepEqual((await status(id)).body.data, { createStatus: "ready", createStep: "done" });
    const monitor = (await session.h.api("GET", `/monitors/${id}`, { token: session.token })).body.data;
    assert.equal(monitor.sourceIds.length, 2);
    assert.equal(monitor.baselineStatus, "empty");
    assert.ok(monitor.description.includes("Grid-scale storage tenders"));
    assert.equal(monitor.metrics.newLast24h, 0);
  });

  it("fails at the chosen step with its error and keeps the monitor in the list", async () => {
    await pace({ stepMs: 0, failAtStep: "sources", failError: "no_sources_found" });
    const { id } = (await create("Rare earth export quotas")).body.data;
    assert.deepEqual((await status(id)).body.data, { createStatus: "failed", createStep: "sources", createError: "no_sources_found" });
    const listed = (await session.h.api("GET", "/monitors", { token: session.token })).body.data.find((m: { id: string }) => m.id === id);
    assert.equal(listed.createStatus, "failed");
    assert.equal("createError" in listed, false);
  });

  it("resets its pace with the service", async () => {
    await pace({ stepMs: 1, failAtStep: "describe" });
    await session.h.control("POST", "/reset");
    assert.deepEqual((await session.h.control("GET", "/creation")).body.data, { stepMs: 4000, failAtStep: null, failError: "pipeline_failed" });
  });

  for (const [topic, message] of [
    ["", ["topic must not be empty"]],
    ["   ", ["topic must not be empty"]],
    [42, ["topic must not be empty"]],
    ["?? 1234 !!", "topic_not_meaningful"],
    ["x", "topic_not_meaningful"],
  ] as const) {
    it(`refuses the topic ${JSON.stringify(topic)} without creating anything`, async () => {
      const before = (await session.h.api("GET", "/monitors", { token: session.token })).body.data.length;
      const answer = await create(topic);
      assert.equal(answer.status, 400);
      assert.deepEqual(answer.body.message, message);
      assert.equal((await session.h.api("GET", "/monitors", { token: session.token })).body.data.length, before);
    });
  }

  it("accepts a topic in any script", async () => {
    assert.equal((await create("固态电池")).status, 200);
  });

  it("refuses a change to the pace that makes no sense", async () => {
    const answer = await pace({ stepMs: -1, failAtStep: "somewhere" });
    assert.equal(answer.status, 400);
    assert.equal(answer.body.message.length, 2);
  });
});

describe("writes to monitors", () => {
  const writes: Array<[string, string, unknown]> = [
    ["PATCH", "sources", { minCosine: 0.6 }],
    ["PATCH", "topic-scope", { focus: ["a"], exclude: [], notes: "" }],
    ["PATCH", "judge", { quoteMaxLength: 500, criteriaPrompt: "wake on deals" }],
    ["PATCH", "push-preference", { pushOnDevelopmentUpdate: true }],
    ["POST", "judge/reset", undefined],
    ["POST", "judge/reset-criteria-prompt", undefined],
  ];

  async function officialId(): Promise<string> {
    const list = (await session.h.api("GET", "/monitors", { token: session.token })).body.data as Array<{ id: string; isOfficial: boolean }>;
    const official = list.find((m) => m.isOfficial);
    assert.ok(official, "the demo user subscribes to an official monitor");
    return official.id;
  }

  for (const [method, path, body] of writes) {
    it(`${method} ${path} on an official monitor answers 403 with the fork marker and changes nothing`, async () => {
      const id = await officialId();
      const before = (await session.h.api("GET", `/monitors/${id}`, { token: session.token })).body.data;
      const answer = await session.h.api(method, `/monitors/${id}/${path}`, { token: session.token, body });
      assert.equal(answer.status, 403);
      assert.match(answer.body.message, /OFFICIAL_MONITOR_FORK_REQUIRED/);
      assert.deepEqual((await session.h.api("GET", `/monitors/${id}`, { token: session.token })).body.data, before);
    });
  }

  it("refuses to delete an official monitor and deletes an own one", async () => {
    const official = await officialId();
    assert.equal((await session.h.api("DELETE", `/monitors/${official}`, { token: session.token })).status, 403);
    const own = (await create("Heat pump subsidies")).body.data.id;
    assert.equal((await session.h.api("DELETE", `/monitors/${own}`, { token: session.token })).status, 200);
    assert.equal((await session.h.api("GET", `/monitors/${own}`, { token: session.token })).status, 404);
  });

  it("applies a change to an own monitor and refuses an invalid one", async () => {
    const own = (await session.h.api("GET", "/monitors", { token: session.token })).body.data.find((m: { isOfficial: boolean }) => !m.isOfficial).id;
    const changed = await session.h.api("PATCH", `/monitors/${own}/judge`, { token: session.token, body: { quoteMaxLength: 500, criteriaPrompt: "deals" } });
    assert.deepEqual(changed.body.data.judge, { quoteMaxLength: 500, criteriaPrompt: "deals" });
    const refused = await session.h.api("PATCH", `/monitors/${own}/sources`, { token: session.token, body: { minCosine: 2 } });
    assert.equal(refused.status, 400);
  });

  it("keeps another user's monitor out of reach", async () => {
    const own = (await session.h.api("GET", "/monitors", { token: session.token })).body.data.find((m: { isOfficial: boolean }) => !m.isOfficial).id;
    const other = await session.h.signIn("newcomer@quorvel.test", "quorvel-newcomer");
    assert.equal((await session.h.api("PATCH", `/monitors/${own}/push-preference`, { token: other, body: { pushOnDevelopmentUpdate: true } })).status, 404);
  });
});
