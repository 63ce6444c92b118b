// One page of gate decisions; on page 1 a linked alert's decision that the page lacks is fetched
// and put first. The lookups behind a link fail silently: the plain page is still shown.
import type { GateDecision } from '../api/monitorRecords';
import { fetchAlert, fetchGateDecision, fetchGateDecisions } from '../api/monitorsApi';
import { INTEL_PAGE_SIZE, INTEL_RECENT_HOURS, type DecisionFilter } from './intelRules';
import { putFirst, type IntelPage } from './useIntelPageLoad';

async function linkedDecision(id: string, alertId: string): Promise<GateDecision | null> {
  try {
    const decisionId = ((await fetchAlert(id, alertId)).decisionId ?? '').trim();
    return decisionId ? await fetchGateDecision(id, decisionId) : null;
  } catch {
    return null;
  }
}

export async function loadDecisionsPage(
  id: string,
  page: number,
  filter: DecisionFilter,
  alertId: string | null,
): Promise<IntelPage<GateDecision>> {
  const answer = await fetchGateDecisions(id, {
    page,
    pageSize: INTEL_PAGE_SIZE,
    recentHours: Number(INTEL_RECENT_HOURS),
    action: filter === 'all' ? null : filter,
  });
  const list = { items: answer.items, total: answer.total };
  if (!alertId || page !== 1 || list.items.some((item) => item.alertId === alertId)) return list;
  const linked = await linkedDecision(id, alertId);
  return linked ? putFirst(list, linked) : list;
}
