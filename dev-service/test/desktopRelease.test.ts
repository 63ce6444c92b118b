import assert from "node:assert/strict";
import { after, before, beforeEach, describe, it } from "node:test";
import { startHarness, type Harness } from "./helpers.js";

// The updater's manifest and package, as a release put in place by a test.

interface Manifest {
  version: string;
  notes: string;
  platforms: Record<string, { url: string; signature: string }>;
}

const SIGNATURE = "untrusted comment: signature from minisign secret key\nRUQ...\ntrusted comment: t\nabc\n";

describe("desktop release", () => {
  let h: Harness;
  before(async () => {
    h = await startHarness();
  });
  after(() => h.close());
  beforeEach(() => h.control("POST", "/reset"));

  const putPackage = (bytes: Uint8Array) =>
    fetch(`${h.base}/__control/desktop-release/package`, {
      method: "PUT",
      headers: { "Content-Type": "application/octet-stream" },
      body: bytes,
    });

  it("offers nothing until a release is in place, and again after a reset", async () => {
    assert.equal((await fetch(`${h.base}/app/desktop-latest.json`)).status, 204);
    await putPackage(new Uint8Array([1, 2, 3]));
    assert.equal((await h.control("POST", "/desktop-release", { version: "9.9.0", signature: SIGNATURE })).status, 200);
    assert.equal((await fetch(`${h.base}/app/desktop-latest.json`)).status, 200);
    await h.control("POST", "/reset");
    assert.equal((await fetch(`${h.base}/app/desktop-latest.json`)).status, 204);
  });

  it("names the package for every target with the signature file in Base64, and serves its exact bytes", async () => {
    const bytes = new Uint8Array(200_000).map((_, i) => (i * 7) % 251);
    assert.equal((await putPackage(bytes)).status, 200);
    await h.control("POST", "/desktop-release", { version: "9.9.0", notes: "Fixes", signature: SIGNATURE });
    const manifest = (await (await fetch(`${h.base}/app/desktop-latest.json`)).json()) as Manifest;
    assert.equal(manifest.version, "9.9.0");
    assert.equal(manifest.notes, "Fixes");
    assert.deepEqual(Object.keys(manifest.platforms).sort(), ["linux-aarch64", "linux-x86_64", "windows-x86_64"]);
    const { url, signature } = manifest.platforms["linux-x86_64"];
    assert.equal(Buffer.from(signature, "base64").toString("utf8"), SIGNATURE);
    const download = await fetch(url);
    assert.equal(download.headers.get("content-length"), String(bytes.length));
    assert.deepEqual(new Uint8Array(await download.arrayBuffer()), bytes);
    assert.equal((await fetch(`${h.base}/app/desktop-packages/quorvel-desktop-1.0.0.bin`)).status, 404);
  });

  it("refuses a release without a package, a version, a signature or a sensible pace", async () => {
    const answer = await h.control("POST", "/desktop-release", { version: "soon", signature: " ", slicePauseMs: -1 });
    assert.equal(answer.status, 400);
    assert.equal(answer.body.message.length, 4);
  });

  it("records each download, and sees a client that leaves before the end", async () => {
    const bytes = new Uint8Array(1_000_000).fill(7);
    await putPackage(bytes);
    await h.control("POST", "/desktop-release", { version: "9.9.0", signature: SIGNATURE, slicePauseMs: 100 });
    const { url } = ((await (await fetch(`${h.base}/app/desktop-latest.json`)).json()) as Manifest).platforms[
      "linux-x86_64"
    ];
    const aborted = new AbortController();
    const reader = (await fetch(url, { signal: aborted.signal })).body!.getReader();
    await reader.read();
    aborted.abort();
    const seen = async () => (await h.control("GET", "/desktop-release/downloads")).body.data;
    let downloads = await seen();
    for (let i = 0; i < 50 && !downloads[0]?.closedEarly; i += 1) {
      await new Promise((resolve) => setTimeout(resolve, 20));
      downloads = await seen();
    }
    assert.equal(downloads.length, 1);
    assert.equal(downloads[0].closedEarly, true);
    assert.equal(downloads[0].completed, false);
    assert.ok(downloads[0].sent < bytes.length / 2, `sent ${downloads[0].sent}`);

    await h.control("POST", "/desktop-release", { version: "9.9.0", signature: SIGNATURE, slicePauseMs: 0 });
    assert.equal((await (await fetch(url)).arrayBuffer()).byteLength, bytes.length);
    downloads = await seen();
    assert.deepEqual(downloads[1], {
      name: "quorvel-desktop-9.9.0.bin",
      bytes: bytes.length,
      sent: bytes.length,
      completed: true,
      closedEarly: false,
    });
  });
});
