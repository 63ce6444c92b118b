import { createServer, type Server } from "node:http";
import type { AddressInfo } from "node:net";
import cors from "cors";
import express, { Router, type ErrorRequestHandler, type RequestHandler } from "express";
import { controlRoutes, loopbackOnly } from "./control.js";
import { creationControlRoutes, monitorWriteRoutes } from "./creation.js";
import { allowedOrigins, corsOptions } from "./cors.js";
import { DesktopReleases, desktopReleaseControl, desktopReleaseRoutes } from "./desktopRelease.js";
import { fail, handle, ok, sendReply } from "./http.js";
import { knobMiddleware } from "./knobs.js";
import { sparseMiddleware } from "./sparse.js";
import { attachRealtime } from "./realtime.js";
import { appRoutes } from "./routes/app.js";
import { authRoutes } from "./routes/auth.js";
import { deviceRoutes } from "./routes/devices.js";
import { feedItemRoutes, homeFeed, monitorRoutes } from "./routes/monitors.js";
import { notificationRoutes } from "./routes/notifications.js";
import { feedbackRoutes } from "./routes/feedback.js";
import { userRoutes } from "./routes/users.js";
import { ServiceState } from "./state.js";
import { subscriptionRoutes } from "./subscriptions.js";

export interface DevServiceOptions {
  /** Comma-separated origins allowed besides the built-in ones. */
  extraOrigins?: string;
  /** Where log lines go, the "[mail]" lines among them; standard output by default. */
  log?: (line: string) => void;
  /** Writes one line per answered request. */
  logRequests?: boolean;
}

export interface DevService {
  state: ServiceState;
  httpServer: Server;
  listen(port: number, host?: string): Promise<{ port: number; url: string }>;
  close(): Promise<void>;
}

function requestLogger(log: (line: string) => void): RequestHandler {
  return (req, res, next) => {
    const started = process.hrtime.bigint();
    res.on("finish", () => {
      const ms = Number((process.hrtime.bigint() - started) / 1_000_000n);
      log(`[http] ${req.method} ${req.originalUrl} ${res.statusCode} ${ms}ms`);
    });
    next();
  };
}

const errorHandler: ErrorRequestHandler = (err, _req, res, _next) => {
  const status = typeof err?.status === "number" && err.status >= 400 && err.status < 500 ? err.status : 500;
  if (err?.type === "entity.parse.failed") {
    sendReply(res, fail(400, "Invalid JSON body"));
  } else {
    if (status === 500) console.error(`[dev-service] request failed: ${err instanceof Error ? err.stack : String(err)}`);
    sendReply(res, fail(status, status === 500 ? "Internal server error" : String(err?.message ?? "Bad request")));
  }
};

export function createDevService(options: DevServiceOptions = {}): DevService {
  const log = options.log ?? ((line: string) => console.log(line));
  const state = new ServiceState(log);
  const corsPolicy = corsOptions(allowedOrigins(options.extraOrigins));

  const api = Router();
  api.get("/health", handle(() => ok({ status: "ok" })));
  api.use("/auth", authRoutes(state));
  api.use("/app", appRoutes(state));
  api.get("/users/me/home-feed", homeFeed(state));
  api.use("/users", userRoutes(state));
  api.use("/monitors", subscriptionRoutes(state), monitorWriteRoutes(state), monitorRoutes(state));
  api.use("/feed-items", feedItemRoutes(state));
  api.use("/feedback", feedbackRoutes(state));
  api.use("/notifications", notificationRoutes(state));
  api.use("/devices", deviceRoutes(state));
  api.use((req, res) => sendReply(res, fail(404, `No route for ${req.method} ${req.originalUrl}`)));

  const app = express();
  app.disable("x-powered-by");
  if (options.logRequests) app.use(requestLogger(log));
  app.use("/api", cors(corsPolicy));
  app.use(express.json({ limit: "1mb" }));
  app.use(knobMiddleware(state.knobs));
  // After the knobs, so that a knob's own answer is sent as it is.
  app.use(sparseMiddleware(state.sparse));
  app.use("/api", api);
  const releases = new DesktopReleases();
  app.use("/app", desktopReleaseRoutes(releases));

  const httpServer = createServer(app);
  const realtime = attachRealtime(httpServer, state, corsPolicy);
  // The control routers answer loopback callers only and pass on the paths they do not know.
  app.use("/__control", loopbackOnly, desktopReleaseControl(releases), controlRoutes(state, realtime));
  app.use("/__control/creation", creationControlRoutes(state));
  app.use(errorHandler);

  return {
    state,
    httpServer,
    listen(port, host = "127.0.0.1") {
      return new Promise((resolve, reject) => {
        httpServer.once("error", reject);
        httpServer.listen(port, host, () => {
          httpServer.off("error", reject);
          const address = httpServer.address() as AddressInfo;
          resolve({ port: address.port, url: `http://${host}:${address.port}` });
        });
      });
    },
    async close() {
      httpServer.closeAllConnections();
      await realtime.close();
    },
  };
}
