// The unread count that both app shells show on their notifications item, from the one unread
// source that the notifications feature registers (see desktop/bridgeHooks.ts).
import { useRegisteredUnreadCount } from '../desktop/bridgeHooks';

/** The count for the shells' badge. */
export function useShellUnreadCount(): number {
  return useRegisteredUnreadCount();
}

/** The badge text: none at 0 or below, "99+" above 99. */
export function unreadBadgeText(count: number): string | null {
  if (!Number.isFinite(count) || count <= 0) return null;
  return count > 99 ? '99+' : String(Math.floor(count));
}
