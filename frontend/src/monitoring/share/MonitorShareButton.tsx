// A monitor's share button: a menu of the last developments and the weekly brief, each opening
// the share preview.
import { useCallback, useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useUserTimeZone } from '../../foundation/session/useUserTimeZone';
import { useLatest } from '../../foundation/hooks/useLatest';
import { IconButton } from '../../foundation/ui/Button';
import { mergeClassNames } from '../../foundation/ui/mergeClassNames';
import { toast } from '../../foundation/ui/toastStore';
import type { MonitorIntelligence } from '../api/monitorRecords';
import { WEEKLY_BRIEF_QUERY } from '../api/monitorQueries';
import { fetchDevelopments, fetchMonitorIntelligence } from '../api/monitorsApi';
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

const hasParagraphs = (intelligence: MonitorIntelligence | null) =>
  Array.isArray(intelligence?.weeklyBrief) && intelligence.weeklyBrief.length > 0;

export function MonitorShareButton({ monitorId, monitorTitle, className }: MonitorShareButtonProps) {
  const { t } = useTranslation();
  const zone = useUserTimeZone();
  const anchorRef = useRef<HTMLButtonElement>(null);
  const [open, setOpen] = useState(false);
  const [intelligence, setIntelligence] = useState<MonitorIntelligence | null>(null);
  const { busy, run } = useShareAction();
  const busyRef = useLatest(busy);
  const preview = useSharePreview();

  useEffect(() => {
    if (!open || !monitorId) return undefined;
    let current = true;
    fetchMonitorIntelligence(monitorId, WEEKLY_BRIEF_QUERY).then(
      (loaded) => current && setIntelligence(loaded),
      () => current && setIntelligence(null),
    );
    return () => {
      current = false;
    };
  }, [open, monitorId]);

  const close = useCallback(() => {
    if (!busyRef.current) setOpen(false);
  }, [busyRef]);

  const share = (load: () => Promise<ShareCardModel | null>) =>
    run(async () => {
      const model = await load();
      if (!model) return;
      setOpen(false);
      await preview.shareModel(model);
    });

  const pickDevelopments = () =>
    share(async () => {
      const page = await fetchDevelopments(monitorId, { page: 1, pageSize: SHARE_DEVELOPMENTS_COUNT, recentHours: SHARE_DEVELOPMENTS_HOURS });
      const items = page.items.slice(0, SHARE_DEVELOPMENTS_COUNT);
      if (items.length === 0) {
        toast.info(t('share.emptyDevelopments'));
        return null;
      }
      return buildDevelopmentsShareModel(monitorTitle, items, zone);
    });

  const pickBrief = () =>
    share(async () => {
      const loaded = intelligence ?? (await fetchMonitorIntelligence(monitorId, WEEKLY_BRIEF_QUERY));
      if (!hasParagraphs(loaded)) {
        toast.info(t('share.emptyBrief'));
        return null;
      }
      return buildBriefShareModel(monitorTitle, loaded, zone);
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
