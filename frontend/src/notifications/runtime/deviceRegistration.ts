// The shell's device: registered with the service at every start of the runtime, then kept alive
// by a heartbeat every five minutes.
import { desktopBridge } from '../../foundation/desktop/desktopBridge';
import type { DesktopDeviceInfo } from '../../foundation/desktop/desktopTypes';
import { registerDevice, sendDeviceHeartbeat } from '../api/devicesApi';
import type { DeviceRegistration } from '../api/notificationTypes';

export const DEVICE_HEARTBEAT_MS = 300000;

export function deviceRegistrationOf(info: DesktopDeviceInfo): DeviceRegistration {
  return {
    deviceId: info.deviceId,
    platform: info.platform,
    channel: 'desktop_ws',
    appVersion: info.appVersion,
    osVersion: info.osVersion,
    notificationEnabled: true,
  };
}

export interface DeviceHeartbeat {
  /** Stops the heartbeat and forgets the device. */
  stop(): void;
}

/**
 * Registers the device and starts its heartbeat. `stillWanted` is asked after each wait, so a
 * registration begun before a stop neither registers for a later start nor leaves a heartbeat
 * running. Answers the heartbeat, or null when none runs.
 */
export async function registerCurrentDevice(stillWanted: () => boolean): Promise<DeviceHeartbeat | null> {
  try {
    const info = await desktopBridge.getDesktopDeviceInfo();
    if (!info || typeof info.deviceId !== 'string' || info.deviceId === '') {
      console.warn('[notificationRuntime] getDesktopDeviceInfo returned empty deviceId', info);
      return null;
    }
    if (!stillWanted()) return null;
    let deviceId: string | null = info.deviceId;
    await registerDevice(deviceRegistrationOf(info));
    if (!stillWanted()) return null;
    const timer = setInterval(() => {
      if (deviceId) sendDeviceHeartbeat(deviceId).catch(() => undefined);
    }, DEVICE_HEARTBEAT_MS);
    return {
      stop() {
        deviceId = null;
        clearInterval(timer);
      },
    };
  } catch (error) {
    console.warn('[notificationRuntime] registerCurrentDevice failed', error);
    return null;
  }
}
