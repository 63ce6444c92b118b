import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { DEEP_ALERT_ID } from "../src/intelSeed.js";
import { demoSession } from "./helpers.js";

const session = demoSession();

describe("a monitor's gate log", () => {
  const battery = async () => {
    const list = await session.h.api("GET", "/monitors?recentHours=2160", { token: session.token });
    return list.body.data.find((m: any) => m.title === "Solid-state battery supply chain");
  };

  it("holds an alert's decision past the first page of wakes, reachable through the alert", async () => {
    const { id } = await battery();
    const first = (await session.h.api("GET", `/monitors/${id}/gate-decisions?page=1&pageSize=30&recentHours=2160&action=wake`, { token: session.token })).body.data;
    assert.ok(first.total > 30);
    assert.equal(first.items.some((d: any) => d.alertId === DEEP_ALERT_ID), false);
    const { decisionId } = (await session.h.api("GET", `/monitors/${id}/alerts/${DEEP_ALERT_ID}`, { token: session.token })).body.data;
    const linked = (await session.h.api("GET", `/monitors/${id}/gate-decisions/${decisionId}`, { token: session.token })).body.data;
    assert.equal(linked.alertId, DEEP_ALERT_ID);
  });

  it("logs every reason code the client lists and one it does not", async () => {
    const { id } = await battery();
    const all = (await session.h.api("GET", `/monitors/${id}/gate-decisions?page=1&pageSize=100&recentHours=2160`, { token: session.token })).body.data.items;
    const codes = new Set(all.flatMap((d: any) => d.stages.map((s: any) => s.reasonCode)));
    for (const code of ["content_role_repost", "llm_failed_keep_wake", "vector_missing", "quorum_shift_pending"]) assert.ok(codes.has(code), code);
  });

  it("serves a monitor whose id is \"decisions\"", async () => {
    const answer = await session.h.api("GET", "/monitors/decisions", { token: session.token });
    assert.equal(answer.body.data.id, "decisions");
  });
});
