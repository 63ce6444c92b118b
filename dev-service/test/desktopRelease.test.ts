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

  it("refuses a release without a package, a version or a signature", async () => {
    const answer = await h.control("POST", "/desktop-release", { version: "soon", signature: " " });
    assert.equal(answer.status, 400);
    assert.equal(answer.body.message.length, 3);
  });
});
