// One calendar day of a list of developments: its label over its entries; entries without a
// usable time form a group without a label.
import type { ReactNode } from 'react';

export interface DayGroupSectionProps {
  /** The day's label (`dayLabel`); none for the group without a usable time. */
  label?: string;
  /** The heading level that fits the page around the list. */
  heading?: 'h3' | 'h4';
  children: ReactNode;
}

/** The look of a day's heading, lined up with the entries' text. */
export const DAY_HEADING_CLASSES = 'mb-1 pl-[3.25rem] @max-2xs:pl-9 text-[11px] font-semibold tracking-[0.06em] text-vel-muted uppercase';

export function DayGroupSection({ label, heading: Heading = 'h4', children }: DayGroupSectionProps) {
  return (
    <section aria-label={label}>
      {label && <Heading className={DAY_HEADING_CLASSES}>{label}</Heading>}
      <ol className="flex flex-col">{children}</ol>
    </section>
  );
}
