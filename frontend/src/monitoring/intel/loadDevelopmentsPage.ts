// One page of developments; on page 1 an alert's development is looked up, highlighted and, when
// the page lacks it, put first. A failed lookup leaves the plain page.
import type { Development } from '../api/monitorRecords';
import { fetchDevelopmentByAlert, fetchDevelopments } from '../api/monitorsApi';
import type { DevelopmentSortMode } from '../timeline/developmentTimes';
import { INTEL_PAGE_SIZE, INTEL_RECENT_HOURS } from './intelRules';
import { putFirst, type IntelPage } from './useIntelPageLoad';

export async function loadDevelopmentsPage(
  id: string,
  page: number,
  sortMode: DevelopmentSortMode,
  alertId: string | null,
): Promise<IntelPage<Development>> {
  const [answer, linked] = await Promise.all([
    fetchDevelopments(id, {
      page,
      pageSize: INTEL_PAGE_SIZE,
      recentHours: Number(INTEL_RECENT_HOURS),
      sort: sortMode === 'updated' ? 'updated' : null,
    }),
    alertId && page === 1 ? fetchDevelopmentByAlert(id, alertId).catch(() => null) : Promise.resolve(null),
  ]);
  const list = { items: answer.items, total: answer.total };
  if (!linked?.id) return { ...list, highlightId: null };
  const onPage = list.items.some((item) => item.id === linked.id);
  return { ...(onPage ? list : putFirst(list, linked)), highlightId: linked.id };
}
