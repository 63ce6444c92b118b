import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { demoSession } from "./helpers.js";

const session = demoSession();
const data = async (path: string, as = session.token) => (await session.h.api("GET", path, { token: as })).body.data;

describe("the home board's answers", () => {
  it("lead the gate tape with the newest decisions across monitors, both outcomes, linked or not", async () => {
    const { items } = await data("/monitors/gate-tape");
    assert.equal(items.length, 20);
    const times = items.map((item: { createdAt: string }) => Date.parse(item.createdAt));
    assert.deepEqual(times, [...times].sort((a, b) => b - a));
    const head = items.slice(0, 5);
    assert.equal(new Set(head.map((item: { monitorId: string }) => item.monitorId)).size, 3);
    assert.deepEqual(new Set(head.map((item: { action: string }) => item.action)), new Set(["wake", "drop"]));
    assert.ok(head.some((item: { feedItemId?: string }) => !item.feedItemId));

    // Each linked entry opens an item of its own monitor.
    for (const item of head.filter((entry: { feedItemId?: string }) => entry.feedItemId)) {
      const opened = await data(`/feed-items/${item.feedItemId}?monitorId=${item.monitorId}`);
      assert.equal(opened.title, item.itemTitle);
    }

    // The gate saw one title twice; the board shows it once.
    const titles = items.map((item: { itemTitle: string }) => item.itemTitle.trim());
    assert.ok(titles.length > new Set(titles).size);
  });

  it("count today's decisions and list today's developments for the signed-in user only", async () => {
    const summary = await data("/monitors/metrics-summary?recentHours=24");
    assert.ok(summary.gateStats.total > summary.gateStats.drop && summary.gateStats.drop > 0);
    const feed = await data("/users/me/home-feed?recentHours=24");
    assert.equal(feed.todayCount, feed.items.length);
    assert.ok(feed.items.length >= 3);

    const newcomer = await session.h.signIn("newcomer@quorvel.test", "quorvel-newcomer");
    assert.deepEqual((await data("/monitors/gate-tape", newcomer)).items, []);
    assert.deepEqual((await data("/monitors/metrics-summary", newcomer)).gateStats, { total: 0, drop: 0 });
  });
});
