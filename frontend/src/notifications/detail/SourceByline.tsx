// Who published what woke the notification: name, handle and picture; with a web link the whole
// byline opens the original in the system browser.
import { useTranslation } from 'react-i18next';
import { openExternalUrl } from '../../foundation/desktop/desktopBridge';
import { Avatar } from '../../foundation/ui/Avatar';

export interface SourceBylineProps {
  displayName: string;
  handle?: string | null;
  avatarUrl?: string | null;
  /** A web address already checked; anything else leaves the byline plain. */
  link?: string | null;
}

export function SourceByline({ displayName, handle, avatarUrl, link }: SourceBylineProps) {
  const { t } = useTranslation();
  const content = (
    <>
      <span className="flex min-w-0 flex-col items-end text-right">
        <span className="max-w-full truncate text-sm font-bold text-vel-text">{displayName}</span>
        <span className="max-w-full truncate text-xs text-vel-muted">{handle ? `@${handle}` : t('notifications.sourceLabel')}</span>
      </span>
      <Avatar name={displayName} avatarUrl={avatarUrl} size="md" />
    </>
  );
  const frame = 'flex max-w-[min(100%,18rem)] items-center justify-end gap-2';
  if (!link) return <div className={frame}>{content}</div>;
  return (
    <button
      type="button"
      title={t('notifications.openSource')}
      onClick={() => void openExternalUrl(link)}
      className={`${frame} rounded-md px-1 py-0.5 hover:bg-vel-surface-high/50`}
    >
      {content}
    </button>
  );
}
