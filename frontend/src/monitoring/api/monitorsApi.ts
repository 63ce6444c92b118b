// The page's calls to the service's monitor endpoints: one request each through apiClient, no
// state, no retries. Every id travels as one percent-encoded path segment.
import { apiClient } from '../../foundation/api/apiClient';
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

async function get<T>(url: string): Promise<T> {
  return (await apiClient.get<T>(url)).data;
}

export async function fetchMonitors(query = ''): Promise<Monitor[]> {
  return get(`/monitors${asQuery(query) || MANAGE_MONITORS_QUERY}`);
}

export async function fetchHasMonitors(): Promise<boolean> {
  const answer = await get<{ hasMonitors?: unknown } | null>('/monitors/has-any');
  return answer?.hasMonitors === true;
}

export async function fetchMetricsSummary(query = HOME_WINDOW_QUERY): Promise<MetricsSummary> {
  return get(`/monitors/metrics-summary${asQuery(query)}`);
}

export async function fetchGateTape(): Promise<GateTape> {
  return get('/monitors/gate-tape');
}

export async function createMonitor(request: MonitorCreateRequest): Promise<Monitor> {
  return (await apiClient.post<Monitor>('/monitors', request)).data;
}

export async function fetchCreateStatus(id: string): Promise<CreateStatus> {
  return get(monitorPath(id, '/create-status'));
}

export async function fetchMonitorIntelligence(id: string, query = ''): Promise<MonitorIntelligence> {
  return get(monitorPath(id, `/intelligence${asQuery(query)}`));
}

export async function fetchMonitor(id: string): Promise<Monitor> {
  return get(monitorPath(id));
}

export async function fetchMonitorFeedItems(id: string, query: string): Promise<FeedItemPage> {
  return get(monitorPath(id, `/feed-items${asQuery(query)}`));
}

export async function fetchClusterItems(id: string, clusterId: string): Promise<ClusterItemList> {
  return get(monitorPath(id, `/clusters/${idSegment(clusterId)}/items`));
}

export async function updateMonitorSources(id: string, body: MonitorSourcesUpdate): Promise<Monitor> {
  return (await apiClient.patch<Monitor>(monitorPath(id, '/sources'), { minCosine: body.minCosine })).data;
}

export async function updateTopicScope(id: string, scope: TopicScope): Promise<Monitor> {
  return (await apiClient.patch<Monitor>(monitorPath(id, '/topic-scope'), scope)).data;
}

export async function updateJudgeConfig(id: string, judge: JudgeConfig): Promise<Monitor> {
  return (await apiClient.patch<Monitor>(monitorPath(id, '/judge'), judge)).data;
}

export async function resetJudgeConfig(id: string): Promise<Monitor> {
  return (await apiClient.post<Monitor>(monitorPath(id, '/judge/reset'))).data;
}

export async function resetCriteriaPrompt(id: string): Promise<Monitor> {
  return (await apiClient.post<Monitor>(monitorPath(id, '/judge/reset-criteria-prompt'))).data;
}

export async function updatePushPreference(id: string, on: boolean): Promise<Monitor> {
  return (await apiClient.patch<Monitor>(monitorPath(id, '/push-preference'), { pushOnDevelopmentUpdate: on })).data;
}

export async function deleteMonitor(id: string): Promise<void> {
  await apiClient.delete(monitorPath(id));
}

export async function fetchOfficialMonitors(): Promise<OfficialMonitor[]> {
  return get('/monitors/official');
}

export async function subscribeOfficialMonitor(id: string): Promise<SubscribeResult> {
  return (await apiClient.post<SubscribeResult>(monitorPath(id, '/subscribe'))).data;
}

export async function updateSubscription(id: string, settings: SubscriptionSettings): Promise<SubscriptionState> {
  return (await apiClient.patch<SubscriptionState>(monitorPath(id, '/subscription'), settings)).data;
}

export async function unsubscribeOfficialMonitor(id: string): Promise<void> {
  await apiClient.delete(monitorPath(id, '/subscription'));
}

export async function fetchDevelopments(id: string, params: DevelopmentsParams = {}): Promise<DevelopmentPage> {
  const { page, pageSize, recentHours, sort } = params;
  return get(monitorPath(id, `/developments${buildQueryString({ page, pageSize, recentHours, sort })}`));
}

export async function fetchDevelopmentByAlert(id: string, alertId: string): Promise<Development> {
  return get(monitorPath(id, `/developments/by-alert/${idSegment(alertId)}`));
}

export async function fetchAlert(id: string, alertId: string): Promise<MonitorAlert> {
  return get(monitorPath(id, `/alerts/${idSegment(alertId)}`));
}

export async function fetchGateDecisions(id: string, params: GateDecisionsParams = {}): Promise<GateDecisionPage> {
  const { page, pageSize, recentHours, action } = params;
  return get(monitorPath(id, `/gate-decisions${buildQueryString({ page, pageSize, recentHours, action })}`));
}

export async function fetchGateDecision(id: string, decisionId: string): Promise<GateDecision> {
  return get(monitorPath(id, `/gate-decisions/${idSegment(decisionId)}`));
}

export async function fetchHomeFeed(params: HomeFeedParams = {}): Promise<HomeFeed> {
  return get(`/users/me/home-feed${buildQueryString(params)}`);
}

export async function fetchFeedItem(id: string, monitorId?: string | null): Promise<FeedItem> {
  const query = monitorId ? buildQueryString({ monitorId }) : '';
  return get(`/feed-items/${idSegment(id)}${query}`);
}

export async function fetchFeedItemTranslation(id: string, locale: string = detectLocale()): Promise<FeedTranslation> {
  return get(`/feed-items/${idSegment(id)}/translation${buildQueryString({ locale })}`);
}

export async function submitMonitorQualityFeedback(feedback: object): Promise<FeedbackAnswer> {
  return (await apiClient.post<FeedbackAnswer>('/feedback/monitor-quality', feedback)).data;
}

/** Whether the service refused a change because the monitor is an official one. */
export function isOfficialForkRequired(error: unknown): boolean {
  return error instanceof ApiError && error.status === 403 && error.message.includes('OFFICIAL_MONITOR_FORK_REQUIRED');
}
