// The service's answer on whether this client version is still current.
import { lenient, nullable, num, record, requestChecked, text, type Shape } from '../api/answerShape';

export type ClientUpdateStatus = 'none' | 'soft' | 'force';

export interface ClientUpdateInfo {
  /** "none", "soft" or "force"; anything else shows nothing. */
  status: ClientUpdateStatus | (string & {});
  latestVersion: string;
  releaseNotes?: string | null;
  storeUrl?: string | null;
  softSnoozeHours?: number | null;
}

const ClientUpdateShape: Shape<ClientUpdateInfo> = record({
  status: text,
  latestVersion: text,
  releaseNotes: nullable(text),
  storeUrl: nullable(text),
  softSnoozeHours: lenient(num),
});

export async function fetchClientUpdate(platform: string, version: string): Promise<ClientUpdateInfo> {
  return requestChecked(ClientUpdateShape, '/app/client-update', { params: { platform, version } });
}
