import { Router } from "express";
import { asObject, fail, ok, param } from "../http.js";
import type { DeviceRecord } from "../records.js";
import type { ServiceState } from "../state.js";
import { authed } from "../views.js";

export function deviceRoutes(state: ServiceState): Router {
  const router = Router();

  // Registering again (every start of the desktop client) replaces the earlier record of the device.
  router.post("/register", authed(state, (req, { user }) => {
    const body = asObject(req.body);
    const text = (key: string) => (typeof body[key] === "string" ? (body[key] as string).trim() : "");
    const problems: string[] = [];
    for (const key of ["deviceId", "platform", "channel"]) {
      if (!text(key)) problems.push(`${key} should not be empty`);
    }
    if (problems.length > 0) return fail(400, problems);
    const device: DeviceRecord = {
      userId: user.id,
      deviceId: text("deviceId"),
      platform: text("platform"),
      channel: text("channel"),
      appVersion: text("appVersion"),
      osVersion: text("osVersion"),
      notificationEnabled: body.notificationEnabled !== false,
      registeredAt: state.isoNow(),
      lastHeartbeatAt: null,
    };
    state.devices = state.devices.filter((d) => d.deviceId !== device.deviceId);
    state.devices.push(device);
    const { userId: _user, ...fields } = device;
    return ok(fields);
  }));

  router.post("/:deviceId/heartbeat", authed(state, (req, { user }) => {
    const device = state.devices.find((d) => d.deviceId === param(req, "deviceId") && d.userId === user.id);
    if (!device) return fail(404, "Device not registered");
    device.lastHeartbeatAt = state.isoNow();
    return ok({ deviceId: device.deviceId, lastHeartbeatAt: device.lastHeartbeatAt });
  }));

  return router;
}
