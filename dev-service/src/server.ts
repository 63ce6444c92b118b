import { DEMO_EMAIL, DEMO_PASSWORD } from "./seed.js";
import { createDevService } from "./service.js";

const DEFAULT_PORT = 8787;
const HOST = "127.0.0.1";

function readPort(value: string | undefined): number {
  if (value === undefined || value.trim() === "") return DEFAULT_PORT;
  const port = Number(value);
  if (!Number.isInteger(port) || port < 0 || port > 65535) {
    console.error(`[dev-service] QUORVEL_DEV_SERVICE_PORT is not a port: ${value}`);
    process.exit(2);
  }
  return port;
}

const service = createDevService({
  extraOrigins: process.env.QUORVEL_DEV_SERVICE_ORIGINS,
  logRequests: process.env.QUORVEL_DEV_SERVICE_QUIET !== "1",
});

try {
  const { url } = await service.listen(readPort(process.env.QUORVEL_DEV_SERVICE_PORT), HOST);
  console.log(`[dev-service] listening on ${url} (REST ${url}/api, realtime ${url}/notifications)`);
  console.log(`Demo account: ${DEMO_EMAIL} / ${DEMO_PASSWORD}`);
} catch (error) {
  console.error(`[dev-service] listen failed: ${error instanceof Error ? error.message : String(error)}`);
  process.exit(1);
}

let stopping = false;
for (const signal of ["SIGINT", "SIGTERM"] as const) {
  process.on(signal, () => {
    if (stopping) return;
    stopping = true;
    void service.close().finally(() => process.exit(0));
  });
}
