// The unread count that both app shells show on their notifications item. The notifications
// feature registers its hook (which also mirrors the count to the tray badge); until then the
// shells read 0. Register once, before the shells first render: the registered function is
// called as a hook.
import { createHookPoint } from '../hookPoint';

export type UnreadCountHook = () => number;

const unreadCountHook = createHookPoint<UnreadCountHook>(() => 0);

/** Registers the shells' unread hook; the answer takes the registration back. */
export const registerUnreadCountHook = unreadCountHook.register;

/** The count for the shells' badge. */
export function useShellUnreadCount(): number {
  const useRegisteredCount = unreadCountHook.current();
  return useRegisteredCount();
}

/** The badge text: none at 0 or below, "99+" above 99. */
export function unreadBadgeText(count: number): string | null {
  if (!Number.isFinite(count) || count <= 0) return null;
  return count > 99 ? '99+' : String(Math.floor(count));
}
