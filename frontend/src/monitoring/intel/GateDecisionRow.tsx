// One gate decision: outcome, source, title and reason; expands to the stages behind it.
import { ChevronDown } from 'lucide-react';
import { forwardRef } from 'react';
import { useTranslation } from 'react-i18next';
import { beatStamp, clockTime } from '../../foundation/time/calendarDay';
import { Avatar } from '../../foundation/ui/Avatar';
import { mergeClassNames } from '../../foundation/ui/mergeClassNames';
import type { GateDecision } from '../api/monitorRecords';
import { decisionFullTime } from './decisionTimes';
import { DECISION_ACTION_KEYS, decisionReasonText, gateReasonText, gateScoreSuffix, gateStageLabel } from './intelRules';

export interface GateDecisionRowProps {
  decision: GateDecision;
  zone: string;
  expanded: boolean;
  highlighted: boolean;
  last: boolean;
  onToggle: () => void;
}

export function hasDecisionDetails(decision: GateDecision): boolean {
  return (decision.stages?.length ?? 0) > 0 || Boolean(decision.llm);
}

export const GateDecisionRow = forwardRef<HTMLLIElement, GateDecisionRowProps>(function GateDecisionRow(
  { decision, zone, expanded, highlighted, last, onToggle },
  ref,
) {
  const { t } = useTranslation();
  const title = (decision.itemTitle ?? '').trim() || '—';
  const reason = decisionReasonText(decision, t);
  const showReason = reason !== '' && reason !== title;
  const wake = decision.finalAction === 'wake';
  const source = (decision.sourceDisplayName ?? '').trim();
  const fullTime = decisionFullTime(decision.createdAt, zone);
  const dot = <span aria-hidden className={mergeClassNames('size-2 shrink-0 rounded-full', wake ? 'bg-vel-green-text' : 'bg-vel-muted')} />;

  return (
    <li
      ref={ref}
      data-testid="gate-decision"
      data-highlighted={highlighted || undefined}
      className={mergeClassNames('flex gap-3 rounded-md px-2 py-2', highlighted && 'bg-vel-accent/10')}
    >
      {/* The time column and the rail need a wide list: the workspace's page column, beside the
          rail and the monitor list, can be narrower than a phone's screen. */}
      <span className="hidden w-12 shrink-0 pt-0.5 text-xs text-vel-muted tabular-nums @md:block">{clockTime(decision.createdAt, zone)}</span>
      <span aria-hidden className="relative hidden w-2 shrink-0 flex-col items-center pt-1.5 @md:flex">
        {dot}
        {!last && <span className="mt-1 w-px flex-1 bg-vel-border" />}
      </span>
      <div className="min-w-0 flex-1">
        {/* The source's name gives way first; a row too narrow for the outcome, the source's
            initial, the time and the toggle side by side puts the last two on a line of their own. */}
        <div className="flex flex-wrap items-center gap-x-2 gap-y-0.5 text-sm">
          <span className="flex min-w-0 grow basis-32 items-center gap-2">
            <span className="flex @md:hidden">{dot}</span>
            <span className={mergeClassNames('shrink-0 font-semibold', wake ? 'text-vel-green-text' : 'text-vel-muted')}>
              {t(DECISION_ACTION_KEYS[wake ? 'wake' : 'drop'])}
            </span>
            {source && (
              <span className="flex min-w-4 items-center gap-1 text-xs text-vel-muted">
                <Avatar size="xs" name={source} avatarUrl={decision.sourceAvatarUrl} />
                <span className="truncate">{source}</span>
              </span>
            )}
          </span>
          <span className="ml-auto flex shrink-0 items-center gap-2">
            <span className="text-xs text-vel-muted tabular-nums" title={fullTime}>
              <span className="@md:hidden">{beatStamp(decision.createdAt, zone)}</span>
              <span className="hidden @md:inline">{fullTime}</span>
            </span>
            {hasDecisionDetails(decision) && (
              <button
                type="button"
                aria-expanded={expanded}
                aria-label={t(expanded ? 'monitors.gateDecisions.collapseDetails' : 'monitors.gateDecisions.expandDetails')}
                onClick={onToggle}
                className="rounded p-0.5 text-vel-muted hover:text-vel-text"
              >
                <ChevronDown aria-hidden className={mergeClassNames('size-4 transition-transform', expanded && 'rotate-180')} />
              </button>
            )}
          </span>
        </div>
        <p className="mt-0.5 text-sm text-vel-text wrap-anywhere">{title}</p>
        {showReason && <p className={mergeClassNames('text-xs text-vel-muted', expanded ? 'wrap-anywhere' : 'truncate')}>{reason}</p>}
        {expanded && <DecisionDetails decision={decision} />}
      </div>
    </li>
  );
});

function DecisionDetails({ decision }: { decision: GateDecision }) {
  const { t } = useTranslation();
  const llm = decision.llm;
  return (
    <div className="mt-2 flex flex-col gap-1 rounded-md bg-vel-surface-high px-3 py-2 text-xs">
      {(decision.stages ?? []).map((stage, index) => {
        const own = gateReasonText(stage.reasonCode, stage.reasonText, t);
        return (
          <div key={index}>
            <p className="text-vel-text wrap-anywhere">{`${gateStageLabel(stage.stage, t)} · ${stage.action ?? ''}${gateScoreSuffix(stage)}`}</p>
            {own && <p className="text-vel-muted wrap-anywhere">{own}</p>}
          </div>
        );
      })}
      {llm && (
        <p className="text-vel-text wrap-anywhere">
          {t('monitors.gateDecisions.llmLabel')}
          {llm.failed ? ` (${t('monitors.gateDecisions.llmFallback')})` : ''}
          {`: ${llm.reason ?? ''}`}
          {llm.promptHash ? ` · #${llm.promptHash}` : ''}
        </p>
      )}
    </div>
  );
}
