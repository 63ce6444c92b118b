// One development in full: its story, its material updates and the evidence behind it.
import { useTranslation } from 'react-i18next';
import { beatStamp } from '../../foundation/time/calendarDay';
import { normalizeTimeZone } from '../../foundation/time/timeZone';
import { Avatar } from '../../foundation/ui/Avatar';
import { Drawer } from '../../foundation/ui/Drawer';
import type { Development } from '../api/monitorRecords';
import { EvidencePreview } from '../reader/EvidencePreview';
import { DevelopmentShareButton } from '../share/DevelopmentShareButton';
import { orderedUpdates } from '../utils/developmentUpdates';

export interface DevelopmentDrawerProps {
  open: boolean;
  onClose: () => void;
  monitorId: string;
  monitorTitle?: string;
  development: Development | null;
  timeZone?: string;
}

/** The element id of a development's evidence entry; service ids may hold any character. */
export function evidenceElementId(feedItemId: string): string {
  return `development-evidence-${feedItemId}`;
}

function scrollToEvidence(feedItemId: string) {
  // By id, never through a selector: the id comes from the service.
  document.getElementById(evidenceElementId(feedItemId))?.scrollIntoView?.({ behavior: 'smooth', block: 'center' });
}

function Beats({ development, zone }: { development: Development; zone: string }) {
  const { t } = useTranslation();
  const updates = orderedUpdates(development.updates);
  if (updates.length === 0) return null;
  return (
    <section className="flex flex-col gap-2">
      <h3 className="text-xs font-semibold tracking-[0.06em] text-vel-muted uppercase">{t('monitors.developmentBeatsTitle')}</h3>
      <ol className="flex flex-col gap-1.5">
        {updates.map((update, index) => {
          const stamp = beatStamp(update.at, zone);
          const title = (update.title ?? '').trim() || '—';
          const content = (
            <>
              {stamp && <span className="shrink-0 tabular-nums text-vel-muted">{stamp}</span>}
              <span className="min-w-0 text-vel-text wrap-anywhere">{title}</span>
            </>
          );
          const feedItemId = update.feedItemId;
          return (
            <li key={`${update.at ?? ''}-${index}`} className="text-sm">
              {feedItemId ? (
                <button
                  type="button"
                  onClick={() => scrollToEvidence(feedItemId)}
                  className="flex gap-2 text-left hover:text-vel-accent"
                >
                  {content}
                </button>
              ) : (
                <span className="flex gap-2">{content}</span>
              )}
            </li>
          );
        })}
      </ol>
    </section>
  );
}

function Sources({ development, monitorId }: { development: Development; monitorId: string }) {
  const { t } = useTranslation();
  const ids = Array.isArray(development.evidenceItemIds) ? development.evidenceItemIds : [];
  return (
    <section className="flex flex-col gap-2">
      <h3 className="text-xs font-semibold tracking-[0.06em] text-vel-muted uppercase">{t('monitors.developmentSourcesTitle')}</h3>
      {ids.length === 0 ? (
        <p className="text-sm text-vel-muted">{t('monitors.evidenceEmpty')}</p>
      ) : (
        <ol className="flex flex-col gap-3">
          {ids.map((id, index) => (
            <li key={`${id}-${index}`} id={evidenceElementId(id)} className="flex gap-3 rounded-md border border-vel-border/25 px-3 py-2">
              <span className="shrink-0 text-[11px] tabular-nums text-vel-muted">
                {t('monitors.evidenceDrawerItemIndex', { index: index + 1 })}
              </span>
              <EvidencePreview feedItemId={id} monitorId={monitorId} className="min-w-0 flex-1" />
            </li>
          ))}
        </ol>
      )}
    </section>
  );
}

export function DevelopmentDrawer({ open, onClose, monitorId, monitorTitle = '', development, timeZone }: DevelopmentDrawerProps) {
  const { t } = useTranslation();
  const zone = normalizeTimeZone(timeZone);
  const detailTitle = t('monitors.developmentDetailTitle');
  const primary = (development?.primarySourceDisplayName ?? '').trim();
  const description = development
    ? t('monitors.evidenceDrawerStateDesc', {
        title: primary || detailTitle,
        count: Array.isArray(development.evidenceItemIds) ? development.evidenceItemIds.length : 0,
      })
    : undefined;

  return (
    <Drawer
      open={open}
      onClose={onClose}
      title={development?.title || detailTitle}
      description={description}
      headerRight={development && <DevelopmentShareButton development={development} monitorTitle={monitorTitle} zone={zone} />}
    >
      {development && (
        <div className="flex flex-col gap-5 px-5 py-4">
          {primary && (
            <p className="flex items-center gap-2 text-sm text-vel-text">
              <Avatar name={primary} avatarUrl={development.primarySourceAvatarUrl} size="xs" className="size-5 shrink-0" />
              <span className="min-w-0 wrap-anywhere">{primary}</span>
            </p>
          )}
          {development.summary && (
            <p className="whitespace-pre-line break-words text-sm leading-relaxed text-vel-text">{development.summary}</p>
          )}
          <Beats development={development} zone={zone} />
          <Sources development={development} monitorId={monitorId} />
        </div>
      )}
    </Drawer>
  );
}
