// Which platform the page runs on, and which desktop features that platform offers.
import { isDesktopShell } from '../desktop/shellPresence';

export type Platform = 'web' | 'desktop-macos' | 'desktop-windows' | 'mobile-android' | 'mobile-ios' | 'unknown';

export type Capability =
  | 'systemNotification'
  | 'tray'
  | 'autostart'
  | 'secureStore'
  | 'windowFocus'
  | 'unreadBadge'
  | 'workspacePersistence'
  | 'globalShortcuts'
  | 'externalOpener';

const DESKTOP_CAPABILITIES: readonly Capability[] = [
  'systemNotification',
  'tray',
  'autostart',
  'secureStore',
  'windowFocus',
  'unreadBadge',
  'workspacePersistence',
  'globalShortcuts',
  'externalOpener',
];
const MOBILE_CAPABILITIES: readonly Capability[] = ['systemNotification', 'externalOpener', 'secureStore'];
const BROWSER_CAPABILITIES: readonly Capability[] = ['externalOpener'];

export const PLATFORM_CAPABILITIES: Readonly<Record<Platform, readonly Capability[]>> = {
  'desktop-macos': DESKTOP_CAPABILITIES,
  'desktop-windows': DESKTOP_CAPABILITIES,
  'mobile-ios': MOBILE_CAPABILITIES,
  'mobile-android': MOBILE_CAPABILITIES,
  web: BROWSER_CAPABILITIES,
  unknown: BROWSER_CAPABILITIES,
};

/** Asked afresh on every call: the shell's presence and the user agent decide. */
export function detectPlatform(): Platform {
  if (!isDesktopShell()) return 'web';
  if (typeof navigator === 'undefined') return 'unknown';
  const agent = (navigator.userAgent ?? '').toLowerCase();
  if (agent.includes('mac os') || agent.includes('darwin')) return 'desktop-macos';
  if (agent.includes('windows')) return 'desktop-windows';
  if (agent.includes('android')) return 'mobile-android';
  if (agent.includes('iphone') || agent.includes('ipad') || agent.includes('ios')) return 'mobile-ios';
  // Our shell on Linux does the Windows shell's whole job (tray, store files, launch at login),
  // while its web view names Linux in the user agent.
  if (agent.includes('linux')) return 'desktop-windows';
  return 'unknown';
}

export function hasCapability(name: Capability): boolean {
  return PLATFORM_CAPABILITIES[detectPlatform()].includes(name);
}
