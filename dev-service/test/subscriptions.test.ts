import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { sessionOf } from "./helpers.js";

const session = sessionOf("newcomer@quorvel.test", "quorvel-newcomer");

interface CatalogueEntry {
  id: string;
  title: string;
  subscribed: boolean;
}

const catalogue = async () => (await session.h.api("GET", "/monitors/official", { token: session.token })).body.data as CatalogueEntry[];

describe("official subscriptions", () => {
  it("offers a catalogue large enough to page through, none of it followed by a newcomer", async () => {
    const entries = await catalogue();
    assert.ok(entries.length >= 12, `${entries.length} official monitors`);
    assert.equal(new Set(entries.map((e) => e.id)).size, entries.length);
    assert.deepEqual(entries.filter((e) => e.subscribed), []);
    assert.equal((await session.h.api("GET", "/monitors/has-any", { token: session.token })).body.data.hasMonitors, false);
  });

  it("subscribes once however often asked, and the monitor joins the user's list", async () => {
    const [first] = await catalogue();
    const once = await session.h.api("POST", `/monitors/${first.id}/subscribe`, { token: session.token });
    assert.equal(once.status, 200, JSON.stringify(once.body));
    assert.equal(once.body.data.muted, false);
    const twice = await session.h.api("POST", `/monitors/${first.id}/subscribe`, { token: session.token });
    assert.deepEqual(twice.body.data, once.body.data);

    const list = (await session.h.api("GET", "/monitors", { token: session.token })).body.data as Array<{ id: string; isOfficial: boolean; subscribedAt: string }>;
    assert.deepEqual(list.map((m) => [m.id, m.isOfficial, m.subscribedAt]), [[first.id, true, once.body.data.subscribedAt]]);
    assert.equal((await session.h.api("GET", "/monitors/has-any", { token: session.token })).body.data.hasMonitors, true);
    assert.equal((await catalogue()).find((e) => e.id === first.id)?.subscribed, true);
  });

  it("changes one preference at a time and refuses anything else", async () => {
    const [first] = await catalogue();
    await session.h.api("POST", `/monitors/${first.id}/subscribe`, { token: session.token });
    const path = `/monitors/${first.id}/subscription`;
    assert.deepEqual((await session.h.api("PATCH", path, { token: session.token, body: { muted: true } })).body.data, { muted: true, pushOnDevelopmentUpdate: false });
    assert.deepEqual((await session.h.api("PATCH", path, { token: session.token, body: { pushOnDevelopmentUpdate: true } })).body.data, { muted: true, pushOnDevelopmentUpdate: true });
    for (const body of [{}, { muted: "yes" }]) assert.equal((await session.h.api("PATCH", path, { token: session.token, body })).status, 400);
    const monitor = (await session.h.api("GET", `/monitors/${first.id}`, { token: session.token })).body.data;
    assert.deepEqual([monitor.subscriptionMuted, monitor.subscriptionPushOnDevelopmentUpdate], [true, true]);
  });

  it("unsubscribes, after which the subscription is gone", async () => {
    const [first] = await catalogue();
    await session.h.api("POST", `/monitors/${first.id}/subscribe`, { token: session.token });
    assert.equal((await session.h.api("DELETE", `/monitors/${first.id}/subscription`, { token: session.token })).status, 200);
    assert.deepEqual((await session.h.api("GET", "/monitors", { token: session.token })).body.data, []);
    assert.equal((await session.h.api("DELETE", `/monitors/${first.id}/subscription`, { token: session.token })).status, 404);
    assert.equal((await session.h.api("PATCH", `/monitors/${first.id}/subscription`, { token: session.token, body: { muted: true } })).status, 404);
  });

  it("has no subscriptions on own or unknown monitors", async () => {
    const demo = await session.h.signIn("demo@quorvel.test", "quorvel-demo");
    const own = (await session.h.api("GET", "/monitors", { token: demo })).body.data.find((m: { isOfficial: boolean }) => !m.isOfficial).id;
    assert.equal((await session.h.api("POST", `/monitors/${own}/subscribe`, { token: demo })).status, 400);
    assert.equal((await session.h.api("POST", "/monitors/5eed0000ffffffffffffffff/subscribe", { token: session.token })).status, 404);
    assert.equal((await session.h.api("POST", `/monitors/${own}/subscribe`)).status, 401);
  });
});
