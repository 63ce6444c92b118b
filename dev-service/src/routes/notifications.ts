import { Router } from "express";
import { fail, ok, paginate, param, queryPositiveInt, queryText } from "../http.js";
import type { ServiceState } from "../state.js";
import { authed, notificationView } from "../views.js";

const MAX_PAGE_SIZE = 100;

export function notificationRoutes(state: ServiceState): Router {
  const router = Router();

  router.get("/", authed(state, (req, { user }) => {
    const unreadOnly = queryText(req, "unreadOnly") === "true";
    const all = state.notificationsOf(user.id).filter((n) => !unreadOnly || n.readAt === null);
    const page = queryPositiveInt(req, "page", 1);
    const pageSize = queryPositiveInt(req, "pageSize", 20, MAX_PAGE_SIZE);
    return ok({ items: paginate(all, page, pageSize).map(notificationView), total: all.length });
  }));

  router.get("/unread-count", authed(state, (_req, { user }) =>
    ok({ count: state.notificationsOf(user.id).filter((n) => n.readAt === null).length }),
  ));

  router.patch("/read-all", authed(state, (_req, { user }) => {
    const now = state.isoNow();
    let modified = 0;
    for (const n of state.notificationsOf(user.id)) {
      if (n.readAt === null) {
        n.readAt = now;
        modified += 1;
      }
    }
    return ok({ modified });
  }));

  const find = (userId: string, id: string) => state.notifications.find((n) => n.userId === userId && n.id === id);

  router.get("/:id", authed(state, (req, { user }) => {
    const found = find(user.id, param(req, "id"));
    return found ? ok(notificationView(found)) : fail(404, "Notification not found");
  }));

  router.patch("/:id/read", authed(state, (req, { user }) => {
    const found = find(user.id, param(req, "id"));
    if (!found) return fail(404, "Notification not found");
    found.readAt ??= state.isoNow();
    return ok(notificationView(found));
  }));

  router.delete("/:id", authed(state, (req, { user }) => {
    const found = find(user.id, param(req, "id"));
    if (!found) return fail(404, "Notification not found");
    state.notifications = state.notifications.filter((n) => n !== found);
    return ok({ deleted: true });
  }));

  return router;
}
