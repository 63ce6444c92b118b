// The service's answer on whether this client version is still current.
import { anyText, lenient, nullable, num, record, requestChecked, text, type Shape } from '../api/answerShape';

export type ClientUpdateStatus = 'none' | 'soft' | 'force';

export interface ClientUpdateInfo {
  /** "none", "soft" or "force"; anything else, or none, shows nothing. */
  status?: ClientUpdateStatus | (string & {});
  /** "" when the service named none. */
  latestVersion: string;
  releaseNotes?: string | null;
  storeUrl?: string | null;
  softSnoozeHours?: number | null;
}

const ClientUpdateShape: Shape<ClientUpdateInfo> = record({
  // absent, or no text: nothing to show
  status: lenient(text),
  latestVersion: anyText,
  // absent: no notes
  releaseNotes: nullable(text),
  // absent: no download page to offer
  storeUrl: nullable(text),
  // absent, or not a number: 24 hours
  softSnoozeHours: lenient(num),
});

export async function fetchClientUpdate(platform: string, version: string): Promise<ClientUpdateInfo> {
  return requestChecked(ClientUpdateShape, '/app/client-update', { params: { platform, version } });
}
