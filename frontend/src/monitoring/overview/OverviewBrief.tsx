// The weekly brief column: verdict, key changes and paragraphs; collapsed on narrow screens.
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useLayoutMode } from '../../foundation/frame/useLayoutMode';
import type { Monitor, MonitorIntelligence } from '../api/monitorRecords';
import { CatchingUpNotice } from '../create/CreationNotices';
import { isBriefComputing, isCatchingUp } from '../create/createModel';
import { ChangeTypeCard } from './ChangeTypeCard';
import { briefParagraphs } from './overviewDerived';
import { renderBriefParagraph } from './renderBriefParagraph';
import { briefWindowLabel } from './briefText';

export interface OverviewBriefProps {
  monitor: Monitor;
  intelligence: MonitorIntelligence;
  keyChanges?: string[];
}

function BriefBody({ intelligence, keyChanges }: Omit<OverviewBriefProps, 'monitor'>) {
  const { t } = useTranslation();
  const narrow = useLayoutMode() !== 'desktop';
  const [expanded, setExpanded] = useState(false);
  const paragraphs = briefParagraphs(intelligence);
  const changeType = intelligence.briefMeta?.changeType;
  const card = <ChangeTypeCard changeType={changeType} keyChanges={keyChanges} />;

  if (narrow && !expanded) {
    return (
      <div className="flex flex-col gap-3">
        {changeType && card}
        {paragraphs[0] && (
          <div className="line-clamp-3">{renderBriefParagraph(paragraphs[0], 0)}</div>
        )}
        {paragraphs.length > 0 && (
          <button type="button" onClick={() => setExpanded(true)} className="self-start text-xs font-semibold text-vel-accent">
            {t('common.expandFull')}
          </button>
        )}
      </div>
    );
  }
  return (
    <div className="flex min-h-0 flex-col gap-3 overflow-y-auto">
      {card}
      {paragraphs.map(renderBriefParagraph)}
      {narrow && (
        <button type="button" onClick={() => setExpanded(false)} className="self-start text-xs font-semibold text-vel-accent">
          {t('common.collapse')}
        </button>
      )}
    </div>
  );
}

export function OverviewBrief({ monitor, intelligence, keyChanges }: OverviewBriefProps) {
  const { t } = useTranslation();
  let body;
  if (isCatchingUp(monitor.baselineStatus)) body = <CatchingUpNotice variant="brief" />;
  else if (isBriefComputing(intelligence)) body = <p className="text-sm text-vel-muted italic">{t('monitors.briefComputing')}</p>;
  else body = <BriefBody intelligence={intelligence} keyChanges={keyChanges} />;
  return (
    <section aria-label={t('monitors.weeklyBrief')} className="flex min-h-0 min-w-0 flex-col gap-3">
      <div className="flex items-baseline gap-2">
        <h2 className="font-serif text-base font-semibold text-vel-text">{t('monitors.weeklyBrief')}</h2>
        <span className="text-xs text-vel-muted">{briefWindowLabel(t, intelligence.briefMeta)}</span>
      </div>
      {body}
    </section>
  );
}
