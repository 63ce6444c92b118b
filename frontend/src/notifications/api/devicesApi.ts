// The service's device endpoints: registration and the heartbeat that keeps it alive.
import { apiClient } from '../../foundation/api/apiClient';
import type { DeviceRegistration } from './notificationTypes';

export async function registerDevice(body: DeviceRegistration): Promise<unknown> {
  const { data } = await apiClient.post('/devices/register', body);
  return data;
}

export async function sendDeviceHeartbeat(deviceId: string): Promise<void> {
  await apiClient.post(`/devices/${encodeURIComponent(deviceId)}/heartbeat`);
}
