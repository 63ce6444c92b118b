import type { Server as HttpServer } from "node:http";
import type { CorsOptions } from "cors";
import { Server } from "socket.io";
import type { ServiceState } from "./state.js";

export const NOTIFICATIONS_NAMESPACE = "/notifications";
export const NOTIFICATION_CREATED = "notification.created";

const roomOf = (userId: string) => `user:${userId}`;

export interface Realtime {
  /** Sends "notification.created" to every connection of the user; answers how many there were. */
  emitToUser(userId: string, payload: unknown): number;
  close(): Promise<void>;
}

/**
 * The notifications channel: a connection to "/notifications" must present a
 * valid token in its handshake auth and then joins its user's room. A token
 * that stops working closes its connections.
 */
export function attachRealtime(httpServer: HttpServer, state: ServiceState, cors: CorsOptions): Realtime {
  const io = new Server(httpServer, { path: "/socket.io", serveClient: false, cors });
  const namespace = io.of(NOTIFICATIONS_NAMESPACE);

  namespace.use((socket, next) => {
    const auth: unknown = socket.handshake.auth;
    const token = auth && typeof auth === "object" ? (auth as Record<string, unknown>).token : undefined;
    const caller = typeof token === "string" ? state.resolveToken(token) : null;
    if (!caller) {
      next(Object.assign(new Error("unauthorized"), { data: { code: 401, message: "Invalid or expired token" } }));
      return;
    }
    socket.data.userId = caller.user.id;
    socket.data.token = token;
    next();
  });

  namespace.on("connection", (socket) => {
    void socket.join(roomOf(socket.data.userId as string));
  });

  state.onTokensRevoked = (tokens) => {
    const dropped = new Set(tokens);
    for (const socket of namespace.sockets.values()) {
      if (dropped.has(socket.data.token as string)) socket.disconnect(true);
    }
  };

  return {
    emitToUser(userId, payload) {
      const room = roomOf(userId);
      namespace.to(room).emit(NOTIFICATION_CREATED, payload);
      return namespace.adapter.rooms.get(room)?.size ?? 0;
    },
    close() {
      state.onTokensRevoked = () => {};
      return new Promise((resolve) => {
        void io.close(() => resolve());
      });
    },
  };
}
