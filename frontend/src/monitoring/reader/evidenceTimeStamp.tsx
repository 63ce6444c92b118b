import { formatDateTimeParts } from '../../foundation/time/formatTime';
import { translate } from '../../foundation/i18n/i18n';

/** The stamp column of an evidence row: date above time in the zone (beside it when the row is narrow), or the unknown-time text. */
export function evidenceTimeStamp(time: string | null | undefined, zone: string) {
  const parts = formatDateTimeParts(time, zone);
  if (!parts || !time) return <span className="text-[11px] text-vel-muted">{translate('datetime.unknown')}</span>;
  return (
    <time dateTime={time} className="flex flex-col text-[12px] tabular-nums leading-tight sm:text-[14px] @max-2xs:flex-row @max-2xs:gap-1.5">
      <span className="text-vel-muted">{parts.datePart}</span>
      <span className="text-vel-text">{parts.timePart}</span>
    </time>
  );
}
