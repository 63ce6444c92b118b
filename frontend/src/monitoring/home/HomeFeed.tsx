// Today's developments across every monitor, grouped by the day they happened in the user's zone.
import { useMemo } from 'react';
import { useTranslation } from 'react-i18next';
import { Link } from 'react-router';
import { monitorOverviewPath } from '../../foundation/frame/monitorPaths';
import { clockTime, dayLabeller } from '../../foundation/time/calendarDay';
import { Avatar } from '../../foundation/ui/Avatar';
import { buttonClassNames } from '../../foundation/ui/Button';
import type { Development } from '../api/monitorRecords';
import { DayGroupSection } from '../timeline/DayGroupSection';
import { groupByDayOf } from '../timeline/groupByDay';
import { homeFeedTime, homeSourceSummary } from './homeRules';

const MANAGE_PATH = '/app/monitors/manage';
const SKELETON_COUNT = 3;

/** Grey bars while the board loads; busy only while a load is still out. */
export function HomeFeedSkeleton({ busy }: { busy: boolean }) {
  return (
    <ul aria-busy={busy} className="flex flex-col gap-4" data-testid="home-feed-skeleton">
      {Array.from({ length: SKELETON_COUNT }, (_, index) => (
        <li key={index} className="grid grid-cols-[2.75rem_minmax(0,1fr)] gap-x-3">
          <span className="mt-1 h-3 rounded-sm bg-vel-surface-high/50" />
          <span className="flex flex-col gap-2">
            <span className="h-3 w-24 rounded-sm bg-vel-surface-high/50" />
            <span className="h-4 w-4/5 rounded-sm bg-vel-surface-high/60" />
            <span className="h-3 w-1/2 rounded-sm bg-vel-surface-high/40" />
          </span>
        </li>
      ))}
    </ul>
  );
}

function SourceLine({ development }: { development: Development }) {
  const { t } = useTranslation();
  const { avatars, primaryName, more } = homeSourceSummary(development);
  return (
    <span className="mt-1.5 flex items-center gap-1.5 text-[11px] text-vel-muted">
      {avatars.length > 0 && (
        <span className="flex -space-x-1">
          {avatars.map((avatar) => (
            <Avatar key={avatar.key} name={avatar.name} avatarUrl={avatar.avatarUrl} size="xs" />
          ))}
        </span>
      )}
      <span className="truncate">{primaryName || t('monitors.developments.evidenceUnavailable')}</span>
      {more > 0 && <span>+{more}</span>}
    </span>
  );
}

function FeedEntry({ development, zone }: { development: Development; zone: string }) {
  const time = clockTime(homeFeedTime(development), zone);
  const body = (
    <>
      <span className="inline-flex max-w-full self-start truncate rounded-sm bg-vel-surface-high/40 px-1.5 text-[10px] leading-4 text-vel-muted">
        {development.monitorTitle}
      </span>
      <span className="mt-1 text-sm font-semibold leading-snug text-vel-text wrap-anywhere">{development.title}</span>
      <SourceLine development={development} />
    </>
  );
  const bodyClass = 'my-0.5 flex min-w-0 flex-col rounded-md px-2 py-1.5 text-left transition-colors hover:bg-vel-surface-high/40';
  return (
    <li className="grid grid-cols-[2.75rem_1rem_minmax(0,1fr)] gap-x-2" data-development-id={development.id}>
      <span className="pt-2 text-right text-[11px] tabular-nums text-vel-muted">{time || '--'}</span>
      <span aria-hidden="true" className="relative flex justify-center">
        <span className="absolute inset-y-0 border-l border-dashed border-vel-border/50" />
        <span className="relative mt-3 size-1.5 rounded-full bg-vel-accent" />
      </span>
      {development.monitorId ? (
        <Link to={monitorOverviewPath(development.monitorId)} className={bodyClass}>
          {body}
        </Link>
      ) : (
        <div className={bodyClass}>{body}</div>
      )}
    </li>
  );
}

export interface HomeFeedProps {
  loading: boolean;
  failed: boolean;
  hasMonitors: boolean;
  items: readonly Development[];
  zone: string;
}

export function HomeFeedList({ loading, failed, hasMonitors, items, zone }: HomeFeedProps) {
  const { t } = useTranslation();
  const groups = useMemo(() => groupByDayOf(items, homeFeedTime, zone), [items, zone]);
  if (loading) return <HomeFeedSkeleton busy={!failed} />;
  if (!hasMonitors) {
    return (
      <div className="flex flex-col items-start gap-3 py-6">
        <p className="text-sm text-vel-muted">{t('home.briefNoMonitors')}</p>
        <Link to={MANAGE_PATH} className={buttonClassNames('outline', 'sm')}>
          {t('home.goMonitors')}
        </Link>
      </div>
    );
  }
  if (items.length === 0) return <p className="py-6 text-sm text-vel-muted">{t('home.briefEmpty')}</p>;
  const dayLabel = dayLabeller(zone, { today: t('monitors.narrativeDayToday'), yesterday: t('monitors.narrativeDayYesterday') });
  return (
    <div className="flex flex-col gap-4">
      {groups.map((group) => (
        <DayGroupSection key={group.key ?? 'undated'} label={group.key ? dayLabel(group.key) : undefined} heading="h3">
          {group.items.map((development, index) => (
            <FeedEntry key={`${development.id}-${index}`} development={development} zone={zone} />
          ))}
        </DayGroupSection>
      ))}
    </div>
  );
}
