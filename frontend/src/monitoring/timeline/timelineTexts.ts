// The texts a timeline's entries show, read once per timeline rather than once per entry.
import type { TFunction } from 'i18next';
import { dayLabelsFrom } from '../../foundation/time/calendarDay';
import { STAGE_KEYS } from './developmentTimes';

export interface TimelineTexts {
  /** Today's or yesterday's text, else the day's date. */
  dayLabel: (dayKey: string) => string;
  updatedOn: (dayKey: string) => string;
  startedOn: (dayKey: string) => string;
  stage: (stageKey: string) => string;
  untitled: string;
  evidenceUnavailable: string;
  unnamedSource: string;
}

/** Entries of one day share their badge text, so each is made once. */
function perDay(make: (dayKey: string) => string): (dayKey: string) => string {
  const made = new Map<string, string>();
  return (dayKey) => {
    let text = made.get(dayKey);
    if (text === undefined) {
      text = make(dayKey);
      made.set(dayKey, text);
    }
    return text;
  };
}

/** The texts for a timeline drawn on the day `today` ("YYYY-MM-DD" in the user's zone). */
export function timelineTexts(t: TFunction, today: string | null): TimelineTexts {
  const dayLabel = dayLabelsFrom(today, { today: t('monitors.narrativeDayToday'), yesterday: t('monitors.narrativeDayYesterday') });
  const stages = new Map<string, string>(Object.values(STAGE_KEYS).map((key) => [key, t(key)]));
  return {
    dayLabel,
    updatedOn: perDay((day) => t('monitors.developmentUpdatedOn', { day: dayLabel(day) })),
    startedOn: perDay((day) => t('monitors.developmentStartedOn', { date: dayLabel(day) })),
    stage: (key) => stages.get(key) ?? t(key),
    untitled: t('monitors.developmentDetailTitle'),
    evidenceUnavailable: t('monitors.developments.evidenceUnavailable'),
    unnamedSource: t('sources.unnamed'),
  };
}
