// One notification in full: urgency and reason, time, monitor, headline and text, the source, the
// triggering item and the actions. The page owns the item and the read and delete actions.
import { useLayoutEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { handFocusOn } from '../../foundation/ui/focusedElement';
import { useUserTimeZone } from '../../foundation/session/useUserTimeZone';
import { formatDayRelative } from '../../foundation/time/formatTime';
import { MonitorQualityFeedbackDialog } from '../../monitoring/feedback/MonitorQualityFeedbackDialog';
import { EvidencePreview } from '../../monitoring/reader/EvidencePreview';
import type { NotificationItem } from '../api/notificationTypes';
import { notificationHeadline, notificationSecondaryText } from '../threads/notificationThreads';
import { textOf } from '../utils/text';
import {
  alertReasonText,
  bylineOf,
  externalSourceLink,
  notificationFeedbackStart,
  urgencyOf,
  type NotificationFeedbackStart,
} from './detailRules';
import { NotificationActionBar } from './NotificationActionBar';
import { SourceByline } from './SourceByline';

export interface NotificationDetailCardProps {
  item: NotificationItem;
  onMarkRead: (id: string) => void;
  marking: boolean;
  onDelete: () => void;
  deleting: boolean;
  /**
   * Opened by a control that went away with the keyboard's focus (an alert's View): the headline
   * takes the focus once the card shows, unless the keyboard went elsewhere meanwhile.
   */
  takeFocus?: boolean;
}

function UrgencyBar({ score }: { score: unknown }) {
  const { t } = useTranslation();
  const urgency = urgencyOf(score);
  if (!urgency) return null;
  const label = t('notifications.urgency.scoreTitle', { score: urgency.text });
  return (
    <span
      role="meter"
      aria-label={label}
      aria-valuemin={0}
      aria-valuemax={100}
      aria-valuenow={urgency.percent}
      title={label}
      className={`relative inline-block h-1.5 w-14 shrink-0 overflow-hidden rounded-full ${urgency.track}`}
    >
      <span className={`absolute inset-y-0 left-0 rounded-full ${urgency.fill}`} style={{ width: `${urgency.percent}%` }} />
    </span>
  );
}

export function NotificationDetailCard({ item, onMarkRead, marking, onDelete, deleting, takeFocus = false }: NotificationDetailCardProps) {
  const { t } = useTranslation();
  const zone = useUserTimeZone();
  const [feedback, setFeedback] = useState<NotificationFeedbackStart | null>(null);
  const [feedbackOpen, setFeedbackOpen] = useState(false);
  const headline = useRef<HTMLHeadingElement>(null);

  useLayoutEffect(() => {
    if (takeFocus) handFocusOn(null, headline.current);
  }, [takeFocus, item.id]);

  // "Mark read" goes away once it is done; the keyboard that pressed it stays with the notification.
  const wasUnread = useRef(!item.readAt);
  useLayoutEffect(() => {
    if (wasUnread.current && item.readAt) handFocusOn(null, headline.current, { preventScroll: true });
    wasUnread.current = !item.readAt;
  }, [item.readAt]);

  const reason = alertReasonText(item.reasonCode, t);
  const time = item.createdAt ? formatDayRelative(item.createdAt, zone) : null;
  const secondary = notificationSecondaryText(item);
  const byline = bylineOf(item);
  const feedItemId = textOf(item.feedItemId).trim();

  return (
    // At least the pane's height, so the actions sit at its foot; a card taller than its pane puts
    // them after the text, and the pane scrolls.
    <article className="flex min-h-full flex-col">
      <div className="grow">
        {/* The reason gives way first; in a pane too narrow for the bar and the time, the time
            goes on to a line of its own. */}
        <div className="flex flex-wrap items-center gap-x-3">
          <UrgencyBar score={item.urgencyScore} />
          {reason && (
            <span className="max-w-fit min-w-0 grow basis-0 truncate text-[11px] text-vel-muted/80">
              {t('notifications.auditReason')} · {reason}
            </span>
          )}
          {time && (
            <time dateTime={item.createdAt} title={time.absolute} className="ml-auto shrink-0 text-xs text-vel-muted">
              {time.display}
            </time>
          )}
        </div>
        <p className="mt-3 text-xs text-vel-muted">{textOf(item.monitorTitle).trim() || t('notifications.unnamedMonitor')}</p>
        {/* A step smaller in a pane only a few words wide (the desktop pane beside the rail). */}
        <h2
          ref={headline}
          tabIndex={-1}
          className="mt-1 font-serif text-2xl leading-snug font-semibold break-words text-vel-text outline-none @max-[12rem]:text-lg"
        >
          {notificationHeadline(item)}
        </h2>
        {secondary && <p className="mt-3 text-sm leading-relaxed break-words whitespace-pre-line text-vel-text/85">{secondary}</p>}
        {byline && (
          <div className="mt-4 flex justify-end">
            <SourceByline
              displayName={byline.name}
              handle={byline.handle}
              avatarUrl={item.sourceAvatarUrl}
              link={externalSourceLink(item.link)}
            />
          </div>
        )}
        {feedItemId && (
          <section className="mt-5">
            <h3 className="mb-1.5 text-[11px] font-semibold tracking-wide text-vel-muted uppercase">{t('notifications.triggerItem')}</h3>
            <EvidencePreview feedItemId={feedItemId} monitorId={item.monitorId} showSummary />
          </section>
        )}
      </div>
      <NotificationActionBar
        item={item}
        onMarkRead={onMarkRead}
        marking={marking}
        onDelete={onDelete}
        deleting={deleting}
        onFeedback={() => {
          setFeedback(notificationFeedbackStart(item));
          setFeedbackOpen(true);
        }}
      />
      <MonitorQualityFeedbackDialog open={feedbackOpen} init={feedback} onClose={() => setFeedbackOpen(false)} />
    </article>
  );
}
