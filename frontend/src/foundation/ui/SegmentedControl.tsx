import type { ReactNode } from 'react';
import { mergeClassNames } from './mergeClassNames';

export interface SegmentedOption<T extends string> {
  value: T;
  label: ReactNode;
}

export interface SegmentedControlProps<T extends string> {
  value: T;
  onChange: (value: T) => void;
  options: ReadonlyArray<SegmentedOption<T>>;
  size?: 'sm' | 'md';
  visual?: 'tabs' | 'panel';
  className?: string;
}

export function SegmentedControl<T extends string>({
  value,
  onChange,
  options,
  size = 'sm',
  visual = 'tabs',
  className,
}: SegmentedControlProps<T>) {
  // Tabs that do not fit their row go on to another line rather than past the row's edge.
  const tabs = visual === 'tabs';
  return (
    <div
      role="group"
      className={mergeClassNames(
        tabs
          ? 'flex flex-wrap items-end gap-x-6 gap-y-1 border-b border-vel-border/20'
          : 'tex-paper inline-flex items-stretch overflow-hidden rounded-md border border-vel-border/30',
        className,
      )}
    >
      {options.map((option) => {
        const selected = option.value === value;
        return (
          <button
            key={option.value}
            type="button"
            aria-pressed={selected}
            onClick={() => onChange(option.value)}
            className={mergeClassNames(
              // Labels of the kit's choices keep their words whole, as the page lets text break anywhere.
              'wrap-normal focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-vel-gold/50',
              tabs
                ? [
                    'relative pb-2 font-medium transition-colors',
                    size === 'md' ? 'text-[15px]' : 'text-sm',
                    selected ? 'text-vel-text' : 'text-vel-muted hover:text-vel-text',
                  ]
                : [
                    'flex-1 px-3 text-xs font-medium transition-colors',
                    size === 'md' ? 'min-h-9' : 'py-1.5',
                    selected ? 'tex-leather text-vel-on-accent' : 'text-vel-muted hover:text-vel-text',
                  ],
            )}
          >
            {option.label}
            {tabs && selected && (
              <span aria-hidden="true" className="tex-leather absolute inset-x-0 -bottom-px h-1" />
            )}
          </button>
        );
      })}
    </div>
  );
}
