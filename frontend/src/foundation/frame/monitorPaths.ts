// The paths that other views link to inside the monitor workspace. Ids are encoded as one URI
// component, so an id holding "/" or "?" stays inside its own path segment.

export interface DevelopmentsPathOptions {
  alertId?: string | null;
}

export interface DecisionsPathOptions {
  filter?: string | null;
  alertId?: string | null;
}

function monitorBase(id: string): string {
  return `/app/monitors/${encodeURIComponent(id)}`;
}

function trimmed(value: string | null | undefined): string {
  return (value ?? '').trim();
}

/** The monitor overview with the monitor selected. */
export function monitorOverviewPath(id: string): string {
  return `/app/monitors?monitor=${encodeURIComponent(id)}`;
}

/** Where a link to a monitor as a whole leads; the same page as the overview. */
export function monitorPath(id: string): string {
  return monitorOverviewPath(id);
}

/** The developments tab; the alert id is percent-encoded (a space becomes %20). */
export function developmentsPath(id: string, options: DevelopmentsPathOptions = {}): string {
  const alertId = trimmed(options.alertId);
  const query = alertId ? `?alertId=${encodeURIComponent(alertId)}` : '';
  return `${monitorBase(id)}/developments${query}`;
}

/** The gate decisions tab; the query is form-encoded (a space becomes "+"), "all" is left out. */
export function decisionsPath(id: string, options: DecisionsPathOptions = {}): string {
  const params = new URLSearchParams();
  if (options.filter && options.filter !== 'all') params.set('filter', options.filter);
  const alertId = trimmed(options.alertId);
  if (alertId) params.set('alertId', alertId);
  const query = params.toString();
  return `${monitorBase(id)}/decisions${query ? `?${query}` : ''}`;
}

/** The evidence tab. */
export function evidencePath(id: string): string {
  return `${monitorBase(id)}/evidence`;
}

/** The monitor's settings page. */
export function monitorSettingsPath(id: string): string {
  return `${monitorBase(id)}/settings`;
}
