import type { Server as HttpServer } from "node:http";
import type { CorsOptions } from "cors";
import { Server } from "socket.io";
import type { ServiceState } from "./state.js";

export const NOTIFICATIONS_NAMESPACE = "/notifications";
export const NOTIFICATION_CREATED = "notification.created";

const roomOf = (userId: string) => `user:${userId}`;

export interface RealtimeConnection {
  id: string;
  userId: string;
  namespace: string;
  /** The path the handshake came in on. */
  path: string;
}

export interface Realtime {
  /** Sends "notification.created" to every connection of the user; answers how many there were. */
  emitToUser(userId: string, payload: unknown): number;
  /** The open connections, of one token only when one is given. */
  connections(token?: string): RealtimeConnection[];
  /** Closes every connection (or the user's) from the server side; the tokens stay valid. */
  dropConnections(userId?: string): number;
  /** Refuses (or accepts again) the handshake of a token that is otherwise valid. */
  setTokenRefused(token: string, refused: boolean): void;
  /**
   * Restarts the channel: closes every connection, refuses handshakes for `downMs`, then
   * accepts new ones. Answers how many connections were closed.
   */
  restart(downMs: number): number;
  /** Forgets refusals and ends a pending restart. */
  resetControls(): void;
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
  const refusedTokens = new Set<string>();
  let downUntil = 0;

  namespace.use((socket, next) => {
    const auth: unknown = socket.handshake.auth;
    const token = auth && typeof auth === "object" ? (auth as Record<string, unknown>).token : undefined;
    const caller = typeof token === "string" ? state.resolveToken(token) : null;
    if (!caller) {
      next(Object.assign(new Error("unauthorized"), { data: { code: 401, message: "Invalid or expired token" } }));
      return;
    }
    if (Date.now() < downUntil || refusedTokens.has(token as string)) {
      next(Object.assign(new Error("unavailable"), { data: { code: 503, message: "The channel does not accept connections now" } }));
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
    connections(token) {
      return [...namespace.sockets.values()]
        .filter((socket) => token === undefined || socket.data.token === token)
        .map((socket) => ({
          id: socket.id,
          userId: socket.data.userId as string,
          namespace: socket.nsp.name,
          path: new URL(socket.handshake.url, "http://service").pathname,
        }));
    },
    dropConnections(userId) {
      const chosen = [...namespace.sockets.values()].filter((socket) => userId === undefined || socket.data.userId === userId);
      for (const socket of chosen) socket.disconnect(true);
      return chosen.length;
    },
    setTokenRefused(token, refused) {
      if (refused) refusedTokens.add(token);
      else refusedTokens.delete(token);
    },
    restart(downMs) {
      downUntil = Date.now() + Math.max(0, downMs);
      return this.dropConnections();
    },
    resetControls() {
      refusedTokens.clear();
      downUntil = 0;
    },
    close() {
      state.onTokensRevoked = () => {};
      return new Promise((resolve) => {
        void io.close(() => resolve());
      });
    },
  };
}
