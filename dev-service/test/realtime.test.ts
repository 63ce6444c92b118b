import assert from "node:assert/strict";
import { after, afterEach, before, beforeEach, describe, it } from "node:test";
import { io, type Socket } from "socket.io-client";
import { startHarness, type Harness } from "./helpers.js";

let h: Harness;
const sockets: Socket[] = [];

before(async () => {
  h = await startHarness();
});
after(() => h.close());
beforeEach(async () => {
  await h.control("POST", "/reset");
});
afterEach(() => {
  for (const s of sockets.splice(0)) s.disconnect();
});

/** A connection set up the way the client's runtime does it, without reconnecting. */
function connect(auth: Record<string, unknown>): Socket {
  const socket = io(`${h.base}/notifications`, {
    path: "/socket.io",
    transports: ["websocket", "polling"],
    auth,
    reconnection: false,
    forceNew: true,
  });
  sockets.push(socket);
  return socket;
}

function connected(socket: Socket): Promise<void> {
  return new Promise((resolve, reject) => {
    socket.once("connect", () => resolve());
    socket.once("connect_error", (error) => reject(error));
  });
}

function refused(socket: Socket): Promise<Error> {
  return new Promise((resolve, reject) => {
    socket.once("connect", () => reject(new Error("connected with a bad token")));
    socket.once("connect_error", (error) => resolve(error));
  });
}

describe("notifications channel", () => {
  const badAuth: Array<[string, Record<string, unknown>]> = [
    ["no token", {}],
    ["an unknown token", { token: "not-a-token" }],
    ["a token that is not text", { token: 42 }],
  ];
  for (const [name, auth] of badAuth) {
    it(`refuses a handshake with ${name}`, async () => {
      const error = await refused(connect(auth));
      assert.equal(error.message, "unauthorized");
    });
  }

  it("delivers notification.created to the user's connections only, for a notification the REST API then serves", async () => {
    const demoToken = await h.signIn("demo@quorvel.test", "quorvel-demo");
    const otherToken = await h.signIn("newcomer@quorvel.test", "quorvel-newcomer");
    const demo = connect({ token: demoToken });
    const other = connect({ token: otherToken });
    await Promise.all([connected(demo), connected(other)]);

    const strayEvents: unknown[] = [];
    other.on("notification.created", (payload) => strayEvents.push(payload));
    const received = new Promise<any>((resolve) => demo.once("notification.created", resolve));

    const unreadBefore = (await h.api("GET", "/notifications/unread-count", { token: demoToken })).body.data.count;
    const emitted = await h.control("POST", "/emit", {
      email: "demo@quorvel.test",
      severity: "high",
      notification: { title: "Plant construction starts", body: "Groundbreaking in Lund." },
    });
    assert.equal(emitted.status, 200);
    assert.equal(emitted.body.data.delivered, 1);

    const payload = await received;
    assert.equal(payload.notificationId, emitted.body.data.notification.id);
    assert.equal(payload.title, "Plant construction starts");
    assert.equal(payload.body, "Groundbreaking in Lund.");
    assert.equal(payload.severity, "high");
    assert.equal(payload.monitorTitle, emitted.body.data.notification.monitorTitle);
    assert.ok(!Number.isNaN(Date.parse(payload.createdAt)));

    const stored = await h.api("GET", `/notifications/${payload.notificationId}`, { token: demoToken });
    assert.equal(stored.body.data.readAt, null);
    const unreadAfter = (await h.api("GET", "/notifications/unread-count", { token: demoToken })).body.data.count;
    assert.equal(unreadAfter, unreadBefore + 1);

    // A round trip on the other connection after the emit shows that nothing was queued for it.
    const markerArrived = new Promise((resolve) => other.once("notification.created", resolve));
    await h.control("POST", "/emit", { email: "newcomer@quorvel.test", payload: { notificationId: "marker" } });
    const marker = await markerArrived;
    assert.deepEqual(marker, { notificationId: "marker" });
    assert.deepEqual(strayEvents, [marker]);
  });

  it("closes the connection when its token is revoked", async () => {
    const token = await h.signIn("demo@quorvel.test", "quorvel-demo");
    const socket = connect({ token });
    await connected(socket);
    const closed = new Promise<string>((resolve) => socket.once("disconnect", resolve));
    await h.control("POST", "/revoke", { token });
    assert.equal(await closed, "io server disconnect");
    const error = await refused(connect({ token }));
    assert.equal(error.message, "unauthorized");
  });

  it("lists connections with their namespace and path, of one token when asked", async () => {
    const token = await h.signIn("demo@quorvel.test", "quorvel-demo");
    const other = await h.signIn("newcomer@quorvel.test", "quorvel-newcomer");
    await Promise.all([connected(connect({ token })), connected(connect({ token: other }))]);
    const mine = (await h.control("GET", `/realtime/connections?token=${encodeURIComponent(token)}`)).body.data;
    assert.equal(mine.length, 1);
    assert.equal(mine[0].namespace, "/notifications");
    assert.equal(mine[0].path, "/socket.io/");
    assert.equal((await h.control("GET", "/realtime/connections")).body.data.length, 2);
  });

  const cuts: Array<[string, string, unknown]> = [
    ["a drop", "/realtime/drop", {}],
    ["a restart", "/realtime/restart", { downMs: 0 }],
  ];
  for (const [name, path, body] of cuts) {
    it(`${name} closes every connection from the server side and the token still connects`, async () => {
      const token = await h.signIn("demo@quorvel.test", "quorvel-demo");
      const socket = connect({ token });
      await connected(socket);
      const closed = new Promise<string>((resolve) => socket.once("disconnect", resolve));
      const answer = await h.control("POST", path, body);
      assert.equal(answer.body.data.dropped, 1);
      assert.equal(await closed, "io server disconnect");
      await connected(connect({ token }));
      assert.equal((await h.api("GET", "/notifications/unread-count", { token })).status, 200);
    });
  }

  it("refuses handshakes while a restart is down and while a token is refused, and accepts them again", async () => {
    const token = await h.signIn("demo@quorvel.test", "quorvel-demo");
    await h.control("POST", "/realtime/restart", { downMs: 60_000 });
    assert.equal((await refused(connect({ token }))).message, "unavailable");
    await h.control("POST", "/reset");
    const fresh = await h.signIn("demo@quorvel.test", "quorvel-demo");
    await connected(connect({ token: fresh }));

    await h.control("POST", "/realtime/refuse", { token: fresh });
    assert.equal((await refused(connect({ token: fresh }))).message, "unavailable");
    assert.equal((await h.api("GET", "/notifications/unread-count", { token: fresh })).status, 200);
    await h.control("POST", "/realtime/refuse", { token: fresh, refused: false });
    await connected(connect({ token: fresh }));
  });
});
