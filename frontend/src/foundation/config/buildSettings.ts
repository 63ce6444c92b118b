// Settings fixed when the front end is built (VITE_* variables of the build environment).

export interface BuildSettings {
  /** Base address of the REST API; its path is "/api". */
  apiBaseUrl: string;
  /** Google sign-in client id; empty hides the Google button. */
  googleClientId: string;
  /** The product web site, where the full legal texts live. */
  siteUrl: string;
  /** Script of the Google sign-in library. */
  gisScriptUrl: string;
}

function setting(value: string | undefined, fallback: string): string {
  const trimmed = value?.trim();
  return trimmed ? trimmed : fallback;
}

export const buildSettings: BuildSettings = Object.freeze({
  apiBaseUrl: setting(import.meta.env.VITE_API_BASE_URL, 'http://127.0.0.1:8787/api'),
  googleClientId: setting(import.meta.env.VITE_GOOGLE_CLIENT_ID, ''),
  siteUrl: setting(import.meta.env.VITE_SITE_URL, 'http://127.0.0.1:8787'),
  gisScriptUrl: setting(import.meta.env.VITE_GIS_SCRIPT_URL, 'https://accounts.google.com/gsi/client'),
});
