import assert from "node:assert/strict";
import { request } from "node:http";
import { after, before, describe, it } from "node:test";
import { startHarness, type Harness } from "./helpers.js";

let h: Harness;
before(async () => {
  h = await startHarness({ extraOrigins: " https://qa.quorvel.test/ ,http://10.0.0.5:5173" });
});
after(() => h.close());

/** A raw request, since a fetch client may not let a test choose the Origin header. */
function raw(method: string, path: string, headers: Record<string, string>): Promise<{ status: number; headers: Record<string, string | string[] | undefined> }> {
  return new Promise((resolve, reject) => {
    const req = request(`${h.base}${path}`, { method, headers }, (res) => {
      res.resume();
      res.on("end", () => resolve({ status: res.statusCode ?? 0, headers: res.headers }));
    });
    req.on("error", reject);
    req.end();
  });
}

const preflight = (origin: string, method = "GET") =>
  raw("OPTIONS", "/api/users/me", {
    Origin: origin,
    "Access-Control-Request-Method": method,
    "Access-Control-Request-Headers": "authorization,accept-language,x-lang,x-time-zone,content-type",
  });

const listed = (value: string | string[] | undefined) =>
  String(value ?? "")
    .split(",")
    .map((s) => s.trim().toLowerCase());

describe("CORS", () => {
  for (const origin of ["quorvel://localhost", "http://127.0.0.1:5173", "http://localhost:4173", "https://qa.quorvel.test"]) {
    it(`answers a preflight from ${origin} with the page's headers and methods`, async () => {
      const answer = await preflight(origin, "PATCH");
      assert.equal(answer.status, 204);
      assert.equal(answer.headers["access-control-allow-origin"], origin);
      const headers = listed(answer.headers["access-control-allow-headers"]);
      for (const name of ["authorization", "accept-language", "x-lang", "x-time-zone", "content-type", "accept"]) {
        assert.ok(headers.includes(name), `${name} missing from ${headers.join(",")}`);
      }
      const methods = listed(answer.headers["access-control-allow-methods"]);
      for (const name of ["get", "post", "put", "patch", "delete"]) assert.ok(methods.includes(name), name);
    });
  }

  it("gives an origin that is not on the list no CORS headers", async () => {
    for (const origin of ["http://evil.example", "quorvel://elsewhere", "http://localhost:5174"]) {
      const answer = await preflight(origin);
      assert.equal(answer.headers["access-control-allow-origin"], undefined, origin);
    }
  });

  it("marks error answers too, so that the page can read a 401", async () => {
    const answer = await raw("GET", "/api/users/me", { Origin: "quorvel://localhost" });
    assert.equal(answer.status, 401);
    assert.equal(answer.headers["access-control-allow-origin"], "quorvel://localhost");
  });

  it("keeps the control API out of reach of pages", async () => {
    const answer = await raw("OPTIONS", "/__control/reset", { Origin: "quorvel://localhost", "Access-Control-Request-Method": "POST" });
    assert.equal(answer.headers["access-control-allow-origin"], undefined);
  });
});
