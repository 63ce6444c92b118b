import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { DEEP_ALERT_ID } from "../src/intelSeed.js";
import { startHarness, type Harness } from "./helpers.js";

let h: Harness;
let token: string;

before(async () => {
  h = await startHarness();
  await h.control("POST", "/reset");
  token = await h.signIn("demo@quorvel.test", "quorvel-demo");
});
after(() => h.close());

describe("a monitor's gate log", () => {
  const battery = async () => {
    const list = await h.api("GET", "/monitors?recentHours=2160", { token });
    return list.body.data.find((m: any) => m.title === "Solid-state battery supply chain");
  };

  it("holds an alert's decision past the first page of wakes, reachable through the alert", async () => {
    const { id } = await battery();
    const first = (await h.api("GET", `/monitors/${id}/gate-decisions?page=1&pageSize=30&recentHours=2160&action=wake`, { token })).body.data;
    assert.ok(first.total > 30);
    assert.equal(first.items.some((d: any) => d.alertId === DEEP_ALERT_ID), false);
    const { decisionId } = (await h.api("GET", `/monitors/${id}/alerts/${DEEP_ALERT_ID}`, { token })).body.data;
    const linked = (await h.api("GET", `/monitors/${id}/gate-decisions/${decisionId}`, { token })).body.data;
    assert.equal(linked.alertId, DEEP_ALERT_ID);
  });

  it("logs every reason code the client lists and one it does not", async () => {
    const { id } = await battery();
    const all = (await h.api("GET", `/monitors/${id}/gate-decisions?page=1&pageSize=100&recentHours=2160`, { token })).body.data.items;
    const codes = new Set(all.flatMap((d: any) => d.stages.map((s: any) => s.reasonCode)));
    for (const code of ["content_role_repost", "llm_failed_keep_wake", "vector_missing", "quorum_shift_pending"]) assert.ok(codes.has(code), code);
  });

  it("serves a monitor whose id is \"decisions\"", async () => {
    const answer = await h.api("GET", "/monitors/decisions", { token });
    assert.equal(answer.body.data.id, "decisions");
  });
});
