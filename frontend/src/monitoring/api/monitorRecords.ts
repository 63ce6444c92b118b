// The records that the service's monitor endpoints carry. Every field that the service may leave
// out is optional here; the readers at the end give what the views show in its place.
import type { JudgeConfig } from '../../foundation/serviceConfig/judgeConfig';

export type { JudgeConfig };

export type CreateStatusCode = 'processing' | 'ready' | 'failed';
export type CreateStep = 'understand' | 'describe' | 'sources' | 'embedding' | 'saving' | 'backfill' | 'bootstrap' | 'done';
export type CreateHintCode = 'topic_may_be_narrow' | 'sources_from_search_only';
export type ChangeType = 'escalation' | 'new_development' | 'de_escalation' | 'no_change';
export type WakeMomentLocale = 'en' | 'zh-CN' | 'ja' | 'ko';

export interface MonitorMetrics {
  newLast24h?: number;
  heatIndex?: number;
  lastActivityAt?: string;
}

export interface TopicScope {
  focus?: string[];
  exclude?: string[];
  notes?: string;
}

export interface Monitor {
  id: string;
  title: string;
  description?: string;
  createdAt: string;
  updatedAt?: string;
  subscribedAt?: string | null;
  isOfficial?: boolean;
  sourceIds?: string[];
  createStatus?: CreateStatusCode;
  createStep?: CreateStep;
  /** Codes other than the known ones are ignored. */
  createHints?: string[];
  /** "pending", "empty", "limited"; any other value means caught up. */
  baselineStatus?: string;
  entities?: string[];
  keywords?: string[];
  metrics?: MonitorMetrics;
  minCosine?: number;
  topicScope?: TopicScope;
  /** Any value: always read through normalizeJudgeConfig. */
  judge?: unknown;
  criteriaPromptDefault?: string;
  wakeMomentI18n?: Partial<Record<WakeMomentLocale, string>>;
  wakeMomentZh?: string;
  pushOnDevelopmentUpdate?: boolean;
  subscriptionMuted?: boolean | null;
  subscriptionPushOnDevelopmentUpdate?: boolean;
}

export interface OfficialMonitor {
  id: string;
  /** "" when the service sent none. */
  title: string;
  description?: string;
  heatIndex?: number;
  newLast24h?: number;
  sourceCount?: number;
  subscribed?: boolean;
}

export interface CreateStatus {
  createStatus?: CreateStatusCode;
  createStep?: CreateStep;
  createError?: string;
}

export interface BriefMeta {
  completedAt?: string;
  runId?: string;
  /** Read through `readChangeType`: any other value counts as "no_change". */
  changeType?: string;
  keyChanges?: string[];
  periodKey?: string;
  windowLabel?: string;
}

export interface MonitorIntelligence {
  /** The monitor the answer belongs to; the overview takes only the shown monitor's answer. */
  monitorId?: string;
  intelligenceReady?: boolean;
  lastActivityAt?: string;
  weeklyBrief?: string[];
  briefMeta?: BriefMeta | null;
}

export interface DevelopmentUpdate {
  at?: string;
  title?: string;
  feedItemId?: string;
}

export interface SourcePreview {
  sourceId?: string;
  displayName?: string;
  avatarUrl?: string | null;
}

export interface Development {
  id: string;
  title?: string;
  summary?: string;
  timelineAt?: string;
  occurredAt?: string;
  lastMeaningfulAt?: string;
  createdAt?: string;
  lifecycleStage?: string;
  updates?: DevelopmentUpdate[];
  evidenceItemIds?: string[];
  primaryEvidenceItemId?: string;
  primarySourceDisplayName?: string;
  primarySourceAvatarUrl?: string | null;
  sourcePreviews?: SourcePreview[];
  monitorId?: string;
  monitorTitle?: string;
}

export type ContentRole =
  | 'authored_text'
  | 'authored_with_link'
  | 'shared_link'
  | 'quote'
  | 'repost'
  | 'reply'
  | 'media_only';

export interface FeedItem {
  id: string;
  title?: string;
  summary?: string;
  publishedAt?: string;
  link?: string;
  monitorId?: string;
  monitorTitle?: string;
  sourceDisplayName?: string;
  sourceAvatarUrl?: string | null;
  social?: { contentRole?: ContentRole | string } & Record<string, unknown>;
  relevanceScore?: number;
  clusterId?: string;
  clusterItemCount?: number;
  clusterSourceCount?: number;
}

export interface FeedTranslation {
  title?: string;
  summary?: string;
}

export interface GateStage {
  /** "bound_source", "semantic", "rule", "admission", "llm"; other names are shown unchanged, none as "". */
  stage: string;
  action?: string;
  reasonCode?: string;
  reasonText?: string;
  score?: number;
  band?: string;
}

export interface LlmVerdict {
  failed?: boolean;
  reason?: string;
  promptHash?: string;
}

export interface GateDecision {
  id: string;
  alertId?: string;
  itemTitle?: string;
  createdAt?: string;
  finalAction?: 'wake' | 'drop';
  summaryReason?: string;
  sourceDisplayName?: string;
  sourceAvatarUrl?: string | null;
  stages?: GateStage[];
  llm?: LlmVerdict;
}

export interface GateTapeItem {
  id: string;
  itemTitle?: string;
  title?: string;
  /** "wake"; any other value counts as dropped. */
  action?: string;
  createdAt?: string;
  feedItemId?: string;
  monitorId?: string;
}

export interface GateStats {
  total?: number;
  drop?: number;
}

export interface MetricsSummary {
  gateStats?: GateStats;
}

export interface HomeFeed {
  items?: Development[];
  todayCount?: number;
}

/** Pages: no items when the service sent none, and then a total of the number of items. */
export interface DevelopmentPage {
  items: Development[];
  total: number;
}

export interface GateDecisionPage {
  items: GateDecision[];
  total: number;
}

export interface FeedItemPage {
  items: FeedItem[];
  total: number;
}

export interface ClusterItemList {
  items: FeedItem[];
}

export interface GateTape {
  items: GateTapeItem[];
}

export interface MonitorAlert {
  decisionId?: string;
}

export interface SubscribeResult {
  subscribedAt?: string;
  muted?: boolean;
}

export type SubscriptionSettings = { muted: boolean } | { pushOnDevelopmentUpdate: boolean };

export interface SubscriptionState {
  muted?: boolean;
  pushOnDevelopmentUpdate?: boolean;
}

export interface MonitorCreateRequest {
  topic: string;
}

export interface MonitorSourcesUpdate {
  minCosine: number;
}

export type FeedbackAnswer = { duplicate?: boolean };

const CHANGE_TYPES: readonly string[] = ['escalation', 'new_development', 'de_escalation', 'no_change'];
const CREATE_HINT_CODES: readonly string[] = ['topic_may_be_narrow', 'sources_from_search_only'];

/** A brief's verdict on its week; an unknown or missing value reads as no change. */
export function readChangeType(value: unknown): ChangeType {
  return typeof value === 'string' && CHANGE_TYPES.includes(value) ? (value as ChangeType) : 'no_change';
}

/** The known creation hints of a monitor, in their order. */
export function readCreateHints(monitor: Pick<Monitor, 'createHints'>): CreateHintCode[] {
  const hints = Array.isArray(monitor.createHints) ? monitor.createHints : [];
  return hints.filter((hint): hint is CreateHintCode => CREATE_HINT_CODES.includes(hint));
}

export function sourceCount(monitor: Pick<Monitor, 'sourceIds'>): number {
  return Array.isArray(monitor.sourceIds) ? monitor.sourceIds.length : 0;
}

function finiteNumber(value: unknown): number | undefined {
  return typeof value === 'number' && Number.isFinite(value) ? value : undefined;
}

/** New items in the last 24 hours; 0 when the service sent none. */
export function newLast24h(monitor: Pick<Monitor, 'metrics'>): number {
  return finiteNumber(monitor.metrics?.newLast24h) ?? 0;
}

/** The activity score, or undefined when there is none to show. */
export function heatIndex(monitor: Pick<Monitor, 'metrics'>): number | undefined {
  return finiteNumber(monitor.metrics?.heatIndex);
}

/** When the monitor last saw activity: the metrics' time, else its last change; with neither, none. */
export function lastActivityAt(monitor: Pick<Monitor, 'metrics' | 'updatedAt'>): string | undefined {
  return monitor.metrics?.lastActivityAt || monitor.updatedAt || undefined;
}
