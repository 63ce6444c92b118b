import assert from "node:assert/strict";
import { it } from "node:test";
import { demoSession } from "./helpers.js";

const session = demoSession();

const list = async () => (await session.h.api("GET", "/notifications?page=1&pageSize=50", { token: session.token })).body.data;

it("holds one development's notifications as a thread of three, newest first, under its alert", async () => {
  const { items } = await list();
  const byDevelopment = new Map<string, any[]>();
  for (const n of items) if (n.developmentId) byDevelopment.set(n.developmentId, [...(byDevelopment.get(n.developmentId) ?? []), n]);
  const thread = [...byDevelopment.values()].find((notes) => notes.length === 3);
  assert.ok(thread, "no development with three notifications");
  assert.deepEqual(thread.map((n) => n.developmentEvent), ["updated", "updated", "created"]);
  assert.equal(new Set(thread.map((n) => n.alertId)).size, 1);
  const times = thread.map((n) => Date.parse(n.createdAt));
  assert.deepEqual(times, [...times].sort((a, b) => b - a));
});

it("holds a notification with an unknown reason, a handle alone and a link that is not a web address", async () => {
  const { items } = await list();
  const odd = items.find((n: any) => n.reasonCode === "quorum_shift_pending");
  assert.ok(odd);
  assert.equal(odd.sourceDisplayName, null);
  assert.equal(odd.authorScreenName, "eu_digital");
  assert.match(odd.link, /^ftp:/);
  assert.equal(odd.developmentId, null);
});

it("keeps the unread count of the base seed: the added notifications are read", async () => {
  const { items } = await list();
  const unread = (await session.h.api("GET", "/notifications/unread-count", { token: session.token })).body.data.count;
  assert.equal(unread, items.filter((n: any) => n.readAt === null).length);
  assert.equal(unread, 3);
});
