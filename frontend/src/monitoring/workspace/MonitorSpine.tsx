import { mergeEachOnce } from '../../foundation/ui/mergeClassNames';
import { spineGlyph, type ActivityLevel } from './activityLevel';

export interface MonitorSpineProps {
  title: string;
  intensity: ActivityLevel;
  size?: 'sm' | 'md';
}

const SPINE_BASE = 'relative flex shrink-0 flex-col overflow-hidden rounded-[3px] shadow-[0_1px_2px_rgb(0_0_0/0.25)]';
/** Merged once: lists draw a spine per row. */
const spineClasses = mergeEachOnce({ sm: [SPINE_BASE, 'h-9 w-7'], md: [SPINE_BASE, 'h-10 w-8'] });

/** A book's spine standing for a monitor: leather cap, linen body, the title's first character. */
export function MonitorSpine({ title, intensity, size = 'md' }: MonitorSpineProps) {
  const busy = intensity === 'storm' || intensity === 'rain';
  return (
    <span
      aria-hidden="true"
      data-intensity={intensity}
      className={spineClasses(size)}
    >
      <span className="tex-leather h-[38%] shrink-0" />
      <span className="tex-spine flex flex-1 items-center justify-center font-serif text-[10px] font-semibold text-vel-text">
        {spineGlyph(title)}
      </span>
      {busy && <span className="absolute top-1 right-1 size-1.5 rounded-full bg-vel-danger ring-1 ring-vel-surface" />}
    </span>
  );
}
