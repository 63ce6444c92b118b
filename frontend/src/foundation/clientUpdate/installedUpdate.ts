// The update this client installed without starting it. Until the client starts again the service
// keeps offering that version (the old program still runs), and a check that does shows the message
// to quit instead of downloading and installing it a second time. Kept in the page's session
// storage, which a reload of the page keeps (a 401 loads the sign-in page afresh) and a new start of
// the client does not.

export const CLIENT_UPDATE_INSTALLED_KEY = 'quorvel_client_update_installed';

export function rememberInstalledUpdate(version: string): void {
  if (version === '') return;
  try {
    window.sessionStorage.setItem(CLIENT_UPDATE_INSTALLED_KEY, version);
  } catch {
    // Storage disabled: only this dialog's own phase remembers the install.
  }
}

/** Whether `version` is the one this client installed and has not started yet. */
export function isInstalledUpdate(version: string): boolean {
  if (version === '') return false;
  try {
    return window.sessionStorage.getItem(CLIENT_UPDATE_INSTALLED_KEY) === version;
  } catch {
    return false;
  }
}
