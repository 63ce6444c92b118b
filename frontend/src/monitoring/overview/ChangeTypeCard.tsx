// The brief's verdict on its week, with the key changes under it.
import { Activity, CircleArrowUp, CircleMinus, TrendingDown, type LucideIcon } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { mergeClassNames } from '../../foundation/ui/mergeClassNames';
import { severityStyles } from '../../foundation/ui/relevance';
import { readChangeType, type ChangeType } from '../api/monitorRecords';

export const CHANGE_TYPE_STYLES: Readonly<Record<ChangeType, { severity: string | null; icon: LucideIcon; labelKey: string }>> = {
  escalation: { severity: 'critical', icon: CircleArrowUp, labelKey: 'monitors.changeTypeEscalation' },
  new_development: { severity: 'info', icon: Activity, labelKey: 'monitors.changeTypeNewDevelopment' },
  de_escalation: { severity: 'ok', icon: TrendingDown, labelKey: 'monitors.changeTypeDeEscalation' },
  no_change: { severity: null, icon: CircleMinus, labelKey: 'monitors.changeTypeNoChange' },
};

export function ChangeTypeCard({ changeType, keyChanges }: { changeType?: string | null; keyChanges?: string[] | null }) {
  const { t } = useTranslation();
  const style = CHANGE_TYPE_STYLES[readChangeType(changeType)];
  const colours = style.severity
    ? (() => {
        const s = severityStyles(style.severity);
        return mergeClassNames(s.bg, s.border, s.text);
      })()
    : 'border-vel-border/40 bg-vel-surface-high/40 text-vel-muted';
  const Icon = style.icon;
  const changes = Array.isArray(keyChanges) ? keyChanges : [];
  return (
    <div className={mergeClassNames('rounded-md border px-3 py-2', colours)}>
      <p className="flex items-center gap-1.5 text-xs font-semibold">
        <Icon aria-hidden="true" size={14} />
        {t(style.labelKey)}
      </p>
      {changes.length > 0 && (
        <ul className="mt-1.5 flex list-disc flex-col gap-0.5 pl-5 text-xs text-vel-text">
          {changes.map((change, index) => (
            <li key={index}>{change}</li>
          ))}
        </ul>
      )}
    </div>
  );
}
