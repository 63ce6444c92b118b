// The service's answer on whether this client version is still current.
import { apiClient } from '../api/apiClient';

export type ClientUpdateStatus = 'none' | 'soft' | 'force';

export interface ClientUpdateInfo {
  /** "none", "soft" or "force"; anything else shows nothing. */
  status: ClientUpdateStatus | (string & {});
  latestVersion: string;
  releaseNotes?: string | null;
  storeUrl?: string | null;
  softSnoozeHours?: number | null;
}

export async function fetchClientUpdate(platform: string, version: string): Promise<ClientUpdateInfo> {
  const response = await apiClient.get<ClientUpdateInfo>('/app/client-update', { params: { platform, version } });
  return response.data;
}
