// The shapes the notification endpoints' answers must have (see foundation/api/answerShape).
import * as v from 'valibot';
import { idText, lenient, listOf, nullable, num, orNull, record, text, withDefault, type Shape } from '../../foundation/api/answerShape';
import type { NotificationItem, NotificationPage } from './notificationTypes';

/** Always a text: absent or null reads as "". */
const anyText = withDefault(text, '');
const optNullText = nullable(text);

export const NotificationItemShape: Shape<NotificationItem> = record({
  id: idText,
  alertId: anyText,
  title: anyText,
  body: anyText,
  monitorId: anyText,
  monitorTitle: anyText,
  notificationKind: anyText,
  developmentEvent: anyText,
  developmentId: optNullText,
  // An absent time sorts as the oldest, like one that does not parse.
  createdAt: anyText,
  readAt: orNull(text),
  link: optNullText,
  sourceDisplayName: optNullText,
  authorScreenName: optNullText,
  sourceAvatarUrl: optNullText,
  // Anything but a number is no score.
  urgencyScore: lenient(num),
  reasonCode: optNullText,
  feedItemId: optNullText,
});

export const NotificationPageShape: Shape<NotificationPage> = v.pipe(
  record({ items: listOf(NotificationItemShape), total: lenient(num) }),
  // Without a total the page counts what it holds.
  v.transform(({ items, total }) => ({ items, total: total ?? items.length })),
);

/** The unread count: a whole number of at least 0. */
export const UnreadCountShape = record({ count: v.pipe(num, v.integer(), v.minValue(0)) });

/** How many notifications mark-all read; the marks stand whatever else the answer says. */
export const MarkAllAnswerShape = lenient(record({ modified: lenient(num) }));
