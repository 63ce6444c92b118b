// Where the detail card offers to share the notification as a card. It renders nothing until the
// share button takes its place here; both action bar forms already hand it the item, and the
// sheet its `onDone` so that choosing to share also closes the sheet.
import type { NotificationItem } from '../api/notificationTypes';

export interface NotificationShareSlotProps {
  item: NotificationItem;
  /** The mobile sheet closes itself through this once the user chose to share. */
  onDone?: () => void;
  className?: string;
}

export function NotificationShareSlot(_props: NotificationShareSlotProps) {
  return null;
}
