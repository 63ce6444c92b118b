import { useTranslation } from 'react-i18next';
import { mergeClassNames } from '../../foundation/ui/mergeClassNames';
import type { DevelopmentSortMode } from './developmentTimes';

const MODES: ReadonlyArray<[DevelopmentSortMode, string]> = [
  ['timeline', 'monitors.developmentSortTimeline'],
  ['updated', 'monitors.developmentSortUpdated'],
];

export function DevelopmentSortToggle({ mode, onChange }: { mode: DevelopmentSortMode; onChange: (mode: DevelopmentSortMode) => void }) {
  const { t } = useTranslation();
  return (
    <div role="group" className="flex items-center gap-3 text-xs wrap-normal">
      {MODES.map(([value, labelKey]) => (
        <button
          key={value}
          type="button"
          aria-pressed={mode === value}
          onClick={() => onChange(value)}
          className={mergeClassNames(
            'transition-colors',
            mode === value
              ? 'font-semibold text-vel-text underline decoration-vel-accent decoration-2 underline-offset-4'
              : 'text-vel-muted hover:text-vel-text',
          )}
        >
          {t(labelKey)}
        </button>
      ))}
    </div>
  );
}
