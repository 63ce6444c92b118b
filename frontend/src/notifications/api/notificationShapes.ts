// The shapes the notification endpoints' answers must have (see foundation/api/answerShape). A list
// entry needs its id; every other field may be absent or null and reads as the default beside it.
import * as v from 'valibot';
import { anyText, idText, lenient, nullable, num, orNull, page, record, text, withDefault, type Shape } from '../../foundation/api/answerShape';
import type { NotificationItem, NotificationPage } from './notificationTypes';

/** A text or null; absent reads as absent, which the views read as null. */
const optNullText = nullable(text);

const NOTIFICATION_FIELDS = {
  alertId: anyText,
  title: anyText,
  body: anyText,
  // "": no monitor to open
  monitorId: anyText,
  monitorTitle: anyText,
  // "": a development notification
  notificationKind: anyText,
  // "": "created"
  developmentEvent: anyText,
  // absent: a thread of its own
  developmentId: optNullText,
  // "": sorts as the oldest, like a time that does not parse
  createdAt: anyText,
  // absent: unread
  readAt: orNull(text),
  // absent: nothing to open
  link: optNullText,
  sourceDisplayName: optNullText,
  authorScreenName: optNullText,
  sourceAvatarUrl: optNullText,
  // absent, or anything but a number: not scored
  urgencyScore: lenient(num),
  // absent, or an unknown code: no reason line
  reasonCode: optNullText,
  // absent: no trigger item
  feedItemId: optNullText,
};

export const NotificationItemShape: Shape<NotificationItem> = record({ id: idText, ...NOTIFICATION_FIELDS });

/** A notification asked for by its id: the id may be left out of the answer ("", filled in by the call). */
export const RequestedNotificationShape: Shape<NotificationItem> = record({ id: anyText, ...NOTIFICATION_FIELDS });

/** absent items: none; absent total (or one that is no number): the number of items */
export const NotificationPageShape: Shape<NotificationPage> = page(NotificationItemShape);

/** The unread count: a whole number of at least 0; absent: 0. */
export const UnreadCountShape = record({ count: withDefault(v.pipe(num, v.integer(), v.minValue(0)), 0) });

/** How many notifications mark-all read; the marks stand whatever else the answer says (absent: 0). */
export const MarkAllAnswerShape = lenient(record({ modified: lenient(num) }));
