// A monitor's share button: a menu of the last developments and the weekly brief, each opening
// the share preview. What it shares is always the shown monitor's: when the button is given
// another monitor or goes away, a brief it held is dropped and a pick still on its way ends at
// once, opening no preview and showing no toast. A pick never opens its preview over an overlay
// opened while it loaded (the palette, say): it ends there, the menu free again beneath it.
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useUserTimeZone } from '../../foundation/session/useUserTimeZone';
import { useLatest } from '../../foundation/hooks/useLatest';
import { useViewStay } from '../../foundation/hooks/viewStay';
import { IconButton } from '../../foundation/ui/Button';
import { mergeClassNames } from '../../foundation/ui/mergeClassNames';
import { openedSince, stackMark } from '../../foundation/ui/overlayStack';
import { toast } from '../../foundation/ui/toastStore';
import type { MonitorIntelligence } from '../api/monitorRecords';
import { fetchDevelopments } from '../api/monitorsApi';
import { askBrief, briefToShare, startStay, type MonitorStay } from './monitorStay';
import { buildBriefShareModel, buildDevelopmentsShareModel } from './shareBuilders';
import { ShareIcon } from './ShareIcon';
import { ShareMenu } from './ShareMenu';
import { SHARE_DEVELOPMENTS_COUNT, SHARE_DEVELOPMENTS_HOURS, type ShareCardModel } from './shareModel';
import { useShareAction } from './useShareAction';
import { useSharePreview } from './useSharePreview';

export interface MonitorShareButtonProps {
  monitorId: string;
  monitorTitle: string;
  className?: string;
}

/** What a pick found: a card to preview, or the text saying there is nothing to share. */
type Picked = { model: ShareCardModel } | { emptyKey: string };

const hasParagraphs = (intelligence: MonitorIntelligence | null) =>
  Array.isArray(intelligence?.weeklyBrief) && intelligence.weeklyBrief.length > 0;

export function MonitorShareButton({ monitorId, monitorTitle, className }: MonitorShareButtonProps) {
  const { t } = useTranslation();
  const zone = useUserTimeZone();
  const anchorRef = useRef<HTMLButtonElement>(null);
  const [open, setOpen] = useState(false);
  // The brief the menu loaded, with the monitor it was loaded for.
  const [loaded, setLoaded] = useState<{ monitorId: string; intelligence: MonitorIntelligence | null } | null>(null);
  if (loaded && loaded.monitorId !== monitorId) setLoaded(null);
  const intelligence = loaded?.monitorId === monitorId ? loaded.intelligence : null;
  const stayRef = useRef<MonitorStay | null>(null);
  const titleRef = useLatest(monitorTitle);
  const { busy, run } = useShareAction();
  const busyRef = useLatest(busy);
  const preview = useSharePreview();

  const view = useViewStay(monitorId);
  useLayoutEffect(() => {
    stayRef.current = startStay(monitorId, view.current);
  }, [monitorId, view]);

  useEffect(() => {
    const stay = stayRef.current;
    if (!open || !monitorId || !stay) return;
    const request = askBrief(stay);
    void request.then((answer) => {
      if (!stay.over && stay.brief === request) setLoaded({ monitorId: stay.monitorId, intelligence: answer });
    });
  }, [open, monitorId]);

  const close = useCallback(() => {
    if (!busyRef.current) setOpen(false);
  }, [busyRef]);

  const share = (pick: (stay: MonitorStay) => Promise<Picked>) =>
    run(async () => {
      const stay = stayRef.current;
      if (!stay) return;
      const mark = stackMark();
      let picked: Picked | null;
      try {
        picked = await Promise.race([pick(stay), stay.ended.then(() => null)]);
      } catch (error) {
        // A failure for a monitor that is no longer shown says nothing.
        if (stay.over) return;
        throw error;
      }
      if (!picked || stay.over) return;
      if ('emptyKey' in picked) {
        toast.info(t(picked.emptyKey));
        return;
      }
      if (openedSince(mark)) return;
      setOpen(false);
      await preview.shareModel(picked.model);
    });

  const pickDevelopments = () =>
    share(async (stay) => {
      const page = await fetchDevelopments(stay.monitorId, { page: 1, pageSize: SHARE_DEVELOPMENTS_COUNT, recentHours: SHARE_DEVELOPMENTS_HOURS });
      const items = page.items.slice(0, SHARE_DEVELOPMENTS_COUNT);
      if (items.length === 0) return { emptyKey: 'share.emptyDevelopments' };
      return { model: buildDevelopmentsShareModel(titleRef.current, items, zone) };
    });

  const pickBrief = () =>
    share(async (stay) => {
      const brief = await briefToShare(stay);
      if (!hasParagraphs(brief)) return { emptyKey: 'share.emptyBrief' };
      return { model: buildBriefShareModel(titleRef.current, brief, zone) };
    });

  if (!monitorId) return null;
  return (
    <>
      <IconButton
        ref={anchorRef}
        aria-label={t('share.action')}
        data-testid="monitor-share"
        aria-haspopup="menu"
        aria-expanded={open}
        onClick={() => (open ? close() : setOpen(true))}
        className={mergeClassNames('size-9', className)}
      >
        <ShareIcon size={16} />
      </IconButton>
      <ShareMenu
        open={open}
        anchor={anchorRef}
        onClose={close}
        onPickDevelopments={() => void pickDevelopments()}
        onPickBrief={() => void pickBrief()}
        briefDisabled={intelligence !== null && !hasParagraphs(intelligence)}
        busy={busy}
      />
      {preview.node}
    </>
  );
}
