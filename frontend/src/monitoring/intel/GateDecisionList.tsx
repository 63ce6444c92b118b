// The gate's audit log by calendar day, newest first, with the linked decision opened and in view.
import { Fragment, useEffect, useMemo, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { dayKey, dayLabel } from '../../foundation/time/calendarDay';
import type { GateDecision } from '../api/monitorRecords';
import { newestFirst } from './decisionTimes';
import { GateDecisionRow } from './GateDecisionRow';

const SCROLL_DELAY_MS = 80;

export interface GateDecisionListProps {
  items: GateDecision[];
  zone: string;
  emptyText?: string;
  highlightAlertId?: string | null;
}

export function GateDecisionList({ items, zone, emptyText, highlightAlertId }: GateDecisionListProps) {
  const { t } = useTranslation();
  const rows = useMemo(() => newestFirst(items), [items]);
  const wanted = (highlightAlertId ?? '').trim();
  const highlighted = wanted ? rows.find((row) => (row.alertId ?? '').trim() === wanted) : undefined;
  const highlightedId = highlighted?.id ?? null;
  // A newly found highlighted row opens; the user may fold it or open another after that.
  const [expansion, setExpansion] = useState<{ highlight: string | null; open: string | null }>({ highlight: null, open: null });
  if (expansion.highlight !== highlightedId) setExpansion({ highlight: highlightedId, open: highlightedId ?? expansion.open });
  const expandedId = expansion.open;
  const highlightRef = useRef<HTMLLIElement | null>(null);

  useEffect(() => {
    if (!highlightedId) return;
    const timer = setTimeout(() => highlightRef.current?.scrollIntoView?.({ behavior: 'smooth', block: 'center' }), SCROLL_DELAY_MS);
    return () => clearTimeout(timer);
  }, [highlightedId]);

  if (rows.length === 0) {
    return <p className="py-12 text-center text-sm text-vel-muted">{emptyText ?? t('monitors.gateDecisions.empty')}</p>;
  }

  const days = { today: t('monitors.narrativeDayToday'), yesterday: t('monitors.narrativeDayYesterday') };
  const headers: Array<string | null> = [];
  let previousDay: string | null = null;
  for (const row of rows) {
    const day = dayKey(row.createdAt, zone);
    headers.push(day !== null && day !== previousDay ? dayLabel(day, zone, days) : null);
    if (day !== null) previousDay = day;
  }
  return (
    <ol className="flex flex-col">
      {rows.map((decision, index) => {
        const header = headers[index];
        const isHighlighted = decision.id === highlightedId;
        return (
          <Fragment key={decision.id}>
            {header && (
              <li className="mt-2 mb-1 text-[11px] font-semibold tracking-[0.06em] text-vel-muted uppercase">
                <h4>{header}</h4>
              </li>
            )}
            <GateDecisionRow
              ref={isHighlighted ? highlightRef : undefined}
              decision={decision}
              zone={zone}
              expanded={expandedId === decision.id}
              highlighted={isHighlighted}
              last={index === rows.length - 1}
              onToggle={() => setExpansion((prev) => ({ ...prev, open: prev.open === decision.id ? null : decision.id }))}
            />
          </Fragment>
        );
      })}
    </ol>
  );
}
