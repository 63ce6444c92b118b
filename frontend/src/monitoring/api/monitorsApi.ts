// The page's calls to the service's monitor endpoints: one request each through apiClient, no
// state, no retries. Every id travels as one percent-encoded path segment, and every answer is
// checked against its shape (monitorShapes) before a view sees it.
import { apiClient } from '../../foundation/api/apiClient';
import { requestChecked } from '../../foundation/api/answerShape';
import { ApiError } from '../../foundation/api/apiEnvelope';
import { idSegment } from '../../foundation/api/idSegment';
import { detectLocale } from '../../foundation/i18n/locales';
import type {
  ClusterItemList,
  CreateStatus,
  Development,
  DevelopmentPage,
  FeedbackAnswer,
  FeedItem,
  FeedItemPage,
  FeedTranslation,
  GateDecision,
  GateDecisionPage,
  GateTape,
  HomeFeed,
  JudgeConfig,
  MetricsSummary,
  Monitor,
  MonitorAlert,
  MonitorCreateRequest,
  MonitorIntelligence,
  MonitorSourcesUpdate,
  OfficialMonitor,
  SubscribeResult,
  SubscriptionSettings,
  SubscriptionState,
  TopicScope,
} from './monitorRecords';
import { MANAGE_MONITORS_QUERY, HOME_WINDOW_QUERY } from './monitorQueries';
import {
  ClusterItemListShape,
  CreateStatusShape,
  DevelopmentPageShape,
  FeedbackAnswerShape,
  FeedItemPageShape,
  FeedTranslationShape,
  GateDecisionCountShape,
  GateDecisionPageShape,
  GateTapeShape,
  HasMonitorsShape,
  HomeFeedShape,
  LinkedDevelopmentShape,
  MetricsSummaryShape,
  MonitorAlertShape,
  MonitorIntelligenceShape,
  MonitorListShape,
  MonitorShape,
  OfficialMonitorListShape,
  RequestedFeedItemShape,
  RequestedGateDecisionShape,
  SubscribeResultShape,
  SubscriptionStateShape,
} from './monitorShapes';
import { asQuery, buildQueryString, type QueryValue } from './queryString';

export interface DevelopmentsParams {
  page?: number;
  pageSize?: number;
  recentHours?: number;
  /** "updated"; left out for the timeline order. */
  sort?: 'updated' | null;
}

export interface GateDecisionsParams {
  page?: number;
  pageSize?: number;
  recentHours?: number;
  /** Left out for all decisions. */
  action?: 'wake' | 'drop' | null;
}

export type HomeFeedParams = Readonly<Record<string, QueryValue>>;

const monitorPath = (id: string, rest = '') => `/monitors/${idSegment(id)}${rest}`;

export async function fetchMonitors(query = ''): Promise<Monitor[]> {
  return requestChecked(MonitorListShape, `/monitors${asQuery(query) || MANAGE_MONITORS_QUERY}`);
}

/**
 * Whether the user has monitors: only an answer whose `hasMonitors` is true says so. Whatever else
 * the service answers means none; only a failed request fails.
 */
export async function fetchHasMonitors(): Promise<boolean> {
  const answer = await requestChecked(HasMonitorsShape, '/monitors/has-any');
  return typeof answer === 'object' && answer !== null && (answer as { hasMonitors?: unknown }).hasMonitors === true;
}

export async function fetchMetricsSummary(query = HOME_WINDOW_QUERY): Promise<MetricsSummary> {
  return requestChecked(MetricsSummaryShape, `/monitors/metrics-summary${asQuery(query)}`);
}

export async function fetchGateTape(): Promise<GateTape> {
  return requestChecked(GateTapeShape, '/monitors/gate-tape');
}

export async function createMonitor(request: MonitorCreateRequest): Promise<Monitor> {
  return requestChecked(MonitorShape, '/monitors', { method: 'post', body: request });
}

export async function fetchCreateStatus(id: string): Promise<CreateStatus> {
  return requestChecked(CreateStatusShape, monitorPath(id, '/create-status'));
}

export async function fetchMonitorIntelligence(id: string, query = ''): Promise<MonitorIntelligence> {
  return requestChecked(MonitorIntelligenceShape, monitorPath(id, `/intelligence${asQuery(query)}`));
}

export async function fetchMonitor(id: string): Promise<Monitor> {
  return requestChecked(MonitorShape, monitorPath(id));
}

export async function fetchMonitorFeedItems(id: string, query: string): Promise<FeedItemPage> {
  return requestChecked(FeedItemPageShape, monitorPath(id, `/feed-items${asQuery(query)}`));
}

export async function fetchClusterItems(id: string, clusterId: string): Promise<ClusterItemList> {
  return requestChecked(ClusterItemListShape, monitorPath(id, `/clusters/${idSegment(clusterId)}/items`));
}

/** A change of a monitor, answered with the monitor as it now is. */
function changeMonitor(id: string, rest: string, method: 'patch' | 'post', body?: object): Promise<Monitor> {
  return requestChecked(MonitorShape, monitorPath(id, rest), { method, body });
}

export async function updateMonitorSources(id: string, body: MonitorSourcesUpdate): Promise<Monitor> {
  return changeMonitor(id, '/sources', 'patch', { minCosine: body.minCosine });
}

export async function updateTopicScope(id: string, scope: TopicScope): Promise<Monitor> {
  return changeMonitor(id, '/topic-scope', 'patch', scope);
}

export async function updateJudgeConfig(id: string, judge: JudgeConfig): Promise<Monitor> {
  return changeMonitor(id, '/judge', 'patch', judge);
}

export async function resetJudgeConfig(id: string): Promise<Monitor> {
  return changeMonitor(id, '/judge/reset', 'post');
}

export async function resetCriteriaPrompt(id: string): Promise<Monitor> {
  return changeMonitor(id, '/judge/reset-criteria-prompt', 'post');
}

export async function updatePushPreference(id: string, on: boolean): Promise<Monitor> {
  return changeMonitor(id, '/push-preference', 'patch', { pushOnDevelopmentUpdate: on });
}

export async function deleteMonitor(id: string): Promise<void> {
  await apiClient.delete(monitorPath(id));
}

export async function fetchOfficialMonitors(): Promise<OfficialMonitor[]> {
  return requestChecked(OfficialMonitorListShape, '/monitors/official');
}

export async function subscribeOfficialMonitor(id: string): Promise<SubscribeResult> {
  return requestChecked(SubscribeResultShape, monitorPath(id, '/subscribe'), { method: 'post' });
}

export async function updateSubscription(id: string, settings: SubscriptionSettings): Promise<SubscriptionState> {
  return requestChecked(SubscriptionStateShape, monitorPath(id, '/subscription'), { method: 'patch', body: settings });
}

export async function unsubscribeOfficialMonitor(id: string): Promise<void> {
  await apiClient.delete(monitorPath(id, '/subscription'));
}

export async function fetchDevelopments(id: string, params: DevelopmentsParams = {}): Promise<DevelopmentPage> {
  const { page, pageSize, recentHours, sort } = params;
  return requestChecked(DevelopmentPageShape, monitorPath(id, `/developments${buildQueryString({ page, pageSize, recentHours, sort })}`));
}

/** The development behind an alert; one the answer gives no id has the id "". */
export async function fetchDevelopmentByAlert(id: string, alertId: string): Promise<Development> {
  return requestChecked(LinkedDevelopmentShape, monitorPath(id, `/developments/by-alert/${idSegment(alertId)}`));
}

export async function fetchAlert(id: string, alertId: string): Promise<MonitorAlert> {
  return requestChecked(MonitorAlertShape, monitorPath(id, `/alerts/${idSegment(alertId)}`));
}

function gateDecisionsPath(id: string, { page, pageSize, recentHours, action }: GateDecisionsParams): string {
  return monitorPath(id, `/gate-decisions${buildQueryString({ page, pageSize, recentHours, action })}`);
}

export async function fetchGateDecisions(id: string, params: GateDecisionsParams = {}): Promise<GateDecisionPage> {
  return requestChecked(GateDecisionPageShape, gateDecisionsPath(id, params));
}

/**
 * How many gate decisions the last `recentHours` hold: the total of a page of one decision, or
 * null when the answer carries no total (the items on the page are no count of the window).
 */
export async function fetchGateDecisionCount(id: string, recentHours: number): Promise<number | null> {
  const answer = await requestChecked(GateDecisionCountShape, gateDecisionsPath(id, { page: 1, pageSize: 1, recentHours }));
  return answer.total ?? null;
}

export async function fetchGateDecision(id: string, decisionId: string): Promise<GateDecision> {
  const decision = await requestChecked(RequestedGateDecisionShape, monitorPath(id, `/gate-decisions/${idSegment(decisionId)}`));
  return { ...decision, id: decision.id || decisionId };
}

export async function fetchHomeFeed(params: HomeFeedParams = {}): Promise<HomeFeed> {
  return requestChecked(HomeFeedShape, `/users/me/home-feed${buildQueryString(params)}`);
}

export async function fetchFeedItem(id: string, monitorId?: string | null): Promise<FeedItem> {
  const query = monitorId ? buildQueryString({ monitorId }) : '';
  const item = await requestChecked(RequestedFeedItemShape, `/feed-items/${idSegment(id)}${query}`);
  return { ...item, id: item.id || id };
}

export async function fetchFeedItemTranslation(id: string, locale: string = detectLocale()): Promise<FeedTranslation> {
  return requestChecked(FeedTranslationShape, `/feed-items/${idSegment(id)}/translation${buildQueryString({ locale })}`);
}

export async function submitMonitorQualityFeedback(feedback: object): Promise<FeedbackAnswer> {
  return requestChecked(FeedbackAnswerShape, '/feedback/monitor-quality', { method: 'post', body: feedback });
}

/** Whether the service refused a change because the monitor is an official one. */
export function isOfficialForkRequired(error: unknown): boolean {
  return error instanceof ApiError && error.status === 403 && error.message.includes('OFFICIAL_MONITOR_FORK_REQUIRED');
}
