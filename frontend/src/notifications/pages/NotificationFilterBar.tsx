// The list's read tabs, type chips and grouping toggle; the compact form fits one row on a phone.
import { useTranslation } from 'react-i18next';
import { sideFadeMask, useSideScrollCue } from '../../foundation/hooks/useSideScrollCue';
import { mergeClassNames } from '../../foundation/ui/mergeClassNames';
import type { ReadFilter, TypeFilter } from '../threads/notificationThreads';
import { GROUPING_KEYS, READ_FILTER_KEYS, TYPE_FILTER_KEYS } from './listRules';

export interface NotificationFilterBarProps {
  read: ReadFilter;
  type: TypeFilter;
  grouped: boolean;
  compact?: boolean;
  onRead: (read: ReadFilter) => void;
  onType: (type: TypeFilter) => void;
  onGrouped: (grouped: boolean) => void;
}

export function NotificationFilterBar({ read, type, grouped, compact = false, onRead, onType, onGrouped }: NotificationFilterBarProps) {
  const { t } = useTranslation();
  const [chipRow, cue] = useSideScrollCue<HTMLDivElement>();
  const tabs = (
    <div role="tablist" aria-label={t('notifications.filterRead')} className="flex shrink-0 gap-1">
      {READ_FILTER_KEYS.map(([value, key]) => (
        <button
          key={value}
          type="button"
          role="tab"
          aria-selected={read === value}
          onClick={() => onRead(value)}
          className={mergeClassNames(
            'rounded-sm px-2.5 py-1 text-xs font-semibold',
            read === value ? 'bg-vel-text text-vel-bg' : 'text-vel-muted hover:text-vel-text',
          )}
        >
          {t(key)}
        </button>
      ))}
    </div>
  );
  const chips = (
    <div
      ref={compact ? chipRow : undefined}
      role="group"
      aria-label={t('notifications.filterType')}
      style={compact ? sideFadeMask(cue) : undefined}
      className={mergeClassNames('flex gap-1', compact ? 'min-w-0 flex-1 overflow-x-auto [scrollbar-width:none]' : 'flex-wrap')}
    >
      {(compact ? TYPE_FILTER_KEYS.slice(1) : TYPE_FILTER_KEYS).map(([value, key]) => (
        <button
          key={value}
          type="button"
          aria-pressed={type === value}
          onClick={() => onType(compact && type === value ? 'all' : value)}
          className={mergeClassNames(
            'shrink-0 rounded-full border px-2.5 py-0.5 text-[11px] whitespace-nowrap',
            type === value ? 'border-vel-text bg-vel-text/10 text-vel-text' : 'border-vel-border/40 text-vel-muted hover:text-vel-text',
          )}
        >
          {t(key)}
        </button>
      ))}
    </div>
  );
  const toggleTexts = compact ? GROUPING_KEYS.compact : GROUPING_KEYS.normal;
  const toggleKey = grouped ? toggleTexts.on : toggleTexts.off;
  const toggle = (
    <button
      type="button"
      onClick={() => onGrouped(!grouped)}
      className="ml-auto shrink-0 text-xs text-vel-muted underline-offset-4 hover:text-vel-text hover:underline"
    >
      {t(toggleKey)}
    </button>
  );

  if (compact) return <div className="flex items-center gap-2">{tabs}{chips}{toggle}</div>;
  return (
    <div className="flex flex-col gap-2">
      {tabs}
      <div className="flex flex-wrap items-center gap-2">{chips}{toggle}</div>
    </div>
  );
}
