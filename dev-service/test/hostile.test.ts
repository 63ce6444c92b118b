import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { HOSTILE_IDS, HOSTILE_LINKS, HOSTILE_TEXTS } from "../src/hostileSeed.js";
import { startHarness, type Harness } from "./helpers.js";

let h: Harness;
let token: string;
let account: { email: string; password: string };

async function rawText(path: string): Promise<string> {
  const response = await fetch(`${h.base}/api${path}`, { headers: { Authorization: `Bearer ${token}` } });
  assert.equal(response.status, 200, path);
  return response.text();
}

const inJson = (text: string) => JSON.stringify(text).slice(1, -1);
const hostileId = (id: string) => HOSTILE_IDS.some((bad) => id.startsWith(`${bad}-`));

before(async () => {
  h = await startHarness();
  const answer = await h.control("POST", "/seed", { name: "hostile" });
  assert.equal(answer.status, 200);
  account = answer.body.data;
  token = await h.signIn(account.email, account.password);
});
after(() => h.close());

describe("the hostile seed", () => {
  it("answers the account that sees it, whose own name is hostile too", async () => {
    const me = (await h.api("GET", "/users/me", { token })).body.data;
    assert.equal(me.email, account.email);
    assert.match(me.username, /onerror/);
    assert.ok(me.username.length > 10_000);
  });

  it("puts every text into every list the page reads, and every link beside them", async () => {
    const monitors = (await h.api("GET", "/monitors", { token })).body.data;
    const main = monitors.find((m: any) => m.title === HOSTILE_TEXTS[0][1]);
    const id = encodeURIComponent(main.id);
    const lists = await Promise.all(
      [
        "/monitors",
        "/users/me/home-feed?recentHours=720&pageSize=100",
        `/monitors/${id}/intelligence`,
        `/monitors/${id}/developments?recentHours=720&pageSize=100`,
        `/monitors/${id}/gate-decisions?recentHours=720&pageSize=100`,
        `/monitors/${id}/feed-items?recentHours=720&pageSize=100`,
        "/notifications?pageSize=100",
      ].map(async (path) => [path, await rawText(path)] as const),
    );
    for (const [path, body] of lists) {
      for (const [name, text] of HOSTILE_TEXTS) assert.ok(body.includes(inJson(text)), `${name} in ${path}`);
    }
    const items = lists[5][1];
    for (const href of HOSTILE_LINKS) assert.ok(items.includes(inJson(href)), href);
  });

  it("sends a lone surrogate as the JSON escape itself", async () => {
    const body = await rawText("/monitors");
    assert.ok(body.includes("before \\ud800 after"));
    assert.equal(body.includes("\ud800"), false);
  });

  it("serves records whose ids hold slashes, dots, spaces and hashes by their encoded path", async () => {
    const monitors = (await h.api("GET", "/monitors", { token })).body.data.filter((m: any) => hostileId(m.id));
    const notifications = (await h.api("GET", "/notifications?pageSize=100", { token })).body.data.items.filter((n: any) => hostileId(n.id));
    assert.ok(monitors.length >= 3 && notifications.length >= 3);
    for (const { id } of monitors.filter((m: any) => !/^\.\.(-|$)/.test(m.id))) {
      const answer = await h.api("GET", `/monitors/${encodeURIComponent(id)}`, { token });
      assert.equal(answer.body.data?.id, id);
    }
    for (const { id } of notifications.filter((n: any) => !/^\.\.(-|$)/.test(n.id))) {
      const answer = await h.api("GET", `/notifications/${encodeURIComponent(id)}`, { token });
      assert.equal(answer.body.data?.id, id);
    }
  });

  it("goes back to the plain seed on reset, and refuses a seed it does not know", async () => {
    assert.equal((await h.control("POST", "/seed", { name: "nonsense" })).status, 400);
    await h.control("POST", "/reset");
    assert.equal((await h.api("POST", "/auth/login", { body: { account: account.email, password: account.password } })).status, 401);
    await h.control("POST", "/seed", { name: "hostile" });
    token = await h.signIn(account.email, account.password);
  });
});
