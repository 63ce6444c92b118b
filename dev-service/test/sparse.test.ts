import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { DEMO_EMAIL, DEMO_PASSWORD } from "../src/seed.js";
import { demoSession } from "./helpers.js";

const session = demoSession();

const get = async (path: string, token = session.token) => (await session.h.api("GET", path, { token })).body.data;

describe("sparse answers", () => {
  it("leave out every field a record may lack, keeping ids, a monitor's title and creation time, and the pages' entries", async () => {
    const full = await get("/monitors?recentHours=2160");
    const battery = full.find((m: any) => m.title === "Solid-state battery supply chain");
    const notifications = await get("/notifications?page=1&pageSize=50");
    assert.equal((await session.h.control("POST", "/sparse", { token: session.token })).status, 200);

    const monitors = await get("/monitors?recentHours=2160");
    assert.deepEqual(monitors, full.map(({ id, title, createdAt }: any) => ({ id, title, createdAt })));
    assert.deepEqual(await get(`/monitors/${battery.id}`), { id: battery.id, title: battery.title, createdAt: battery.createdAt });
    const official = await get("/monitors/official");
    assert.ok(official.length > 0 && official.every((o: any) => Object.keys(o).join() === "id,title"));
    assert.deepEqual(await get(`/monitors/${battery.id}/intelligence?recentHours=168&briefProfile=weekly_rolling`), { monitorId: battery.id });
    for (const list of ["developments", "gate-decisions", "feed-items"]) {
      const page = await get(`/monitors/${battery.id}/${list}?page=1&pageSize=30&recentHours=2160`);
      assert.deepEqual(Object.keys(page), ["items"], list);
      assert.ok(page.items.length > 0 && page.items.every((item: any) => Object.keys(item).join() === "id"), list);
    }
    const page = await get("/notifications?page=1&pageSize=50");
    assert.deepEqual(page, { items: notifications.items.map(({ id }: any) => ({ id })) });
    assert.deepEqual(await get(`/notifications/${notifications.items[0].id}`), { id: notifications.items[0].id });
    assert.deepEqual(await get("/monitors/has-any"), {});
    assert.deepEqual(await get("/notifications/unread-count"), {});
    assert.deepEqual(Object.keys(await get("/users/me")), ["_id"]);
    const subscribe = await session.h.api("POST", `/monitors/${official[0].id}/subscribe`, { token: session.token });
    assert.deepEqual(subscribe.body, { code: 200, message: "ok", data: {} });
  });

  it("are the given token's alone, and end with the knob's removal or a reset", async () => {
    const other = await session.h.signIn(DEMO_EMAIL, DEMO_PASSWORD);
    await session.h.control("POST", "/sparse", { token: session.token });
    assert.deepEqual(await get("/monitors/has-any"), {});
    assert.deepEqual(await get("/monitors/has-any", other), { hasMonitors: true });
    await session.h.control("DELETE", "/sparse");
    assert.deepEqual(await get("/monitors/has-any"), { hasMonitors: true });

    await session.h.control("POST", "/sparse", {});
    assert.deepEqual(await get("/monitors/has-any", other), {});
    await session.h.control("POST", "/reset");
    const fresh = await session.h.signIn(DEMO_EMAIL, DEMO_PASSWORD);
    assert.deepEqual(await get("/monitors/has-any", fresh), { hasMonitors: true });
    assert.equal((await session.h.control("POST", "/sparse", { token: "" })).status, 400);
  });

  it("leave failures and a knob's own answer as they are", async () => {
    await session.h.control("POST", "/sparse", { token: session.token });
    await session.h.control("POST", "/knobs", { route: "GET /monitors/has-any", data: { hasMonitors: true, note: "kept" } });
    assert.deepEqual(await get("/monitors/has-any"), { hasMonitors: true, note: "kept" });
    const missing = await session.h.api("GET", "/monitors/nope", { token: session.token });
    assert.equal(missing.status, 404);
    assert.equal(missing.body.message, "Monitor not found");
  });
});
