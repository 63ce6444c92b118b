// One calendar day of a list of developments: its label over its entries; entries without a
// usable time form a group without a label.
import type { ReactNode } from 'react';
import { dayLabel, type DayLabelTexts } from '../../foundation/time/calendarDay';

export interface DayGroupSectionProps {
  dayKey: string | null;
  zone: string;
  days: DayLabelTexts;
  /** The heading level that fits the page around the list. */
  heading?: 'h3' | 'h4';
  children: ReactNode;
}

export function DayGroupSection({ dayKey, zone, days, heading: Heading = 'h4', children }: DayGroupSectionProps) {
  const label = dayKey ? dayLabel(dayKey, zone, days) : undefined;
  return (
    <section aria-label={label}>
      {label && (
        <Heading className="mb-1 pl-[3.25rem] text-[11px] font-semibold tracking-[0.06em] text-vel-muted uppercase">{label}</Heading>
      )}
      <ol className="flex flex-col">{children}</ol>
    </section>
  );
}
