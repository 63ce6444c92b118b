// The shapes the monitor endpoints' answers must have (see foundation/api/answerShape). Ids and
// the fields a record always carries are required; every other field may be absent; scores,
// figures and codes that the views already read leniently take any value.
import {
  bool,
  code,
  idText,
  lenient,
  listOf,
  nullable,
  num,
  optional,
  optText,
  record,
  text,
  unchecked,
  withDefault,
  type Shape,
} from '../../foundation/api/answerShape';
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
  MetricsSummary,
  Monitor,
  MonitorAlert,
  MonitorIntelligence,
  OfficialMonitor,
  SubscribeResult,
  SubscriptionState,
} from './monitorRecords';

const optTexts = optional(listOf(text));
const optBool = optional(bool);
/** A figure or score: anything but a number reads as none. */
const figure = lenient(num);

const CREATE_STATUSES = ['processing', 'ready', 'failed'] as const;
const CREATE_STEPS = ['understand', 'describe', 'sources', 'embedding', 'saving', 'backfill', 'bootstrap', 'done'] as const;

export const MonitorShape: Shape<Monitor> = record({
  id: idText,
  title: text,
  description: optText,
  createdAt: text,
  updatedAt: optText,
  subscribedAt: nullable(text),
  isOfficial: optBool,
  sourceIds: optTexts,
  createStatus: code(CREATE_STATUSES),
  createStep: code(CREATE_STEPS),
  createHints: optTexts,
  baselineStatus: optText,
  entities: optTexts,
  keywords: optTexts,
  metrics: optional(record({ newLast24h: figure, heatIndex: figure, lastActivityAt: optText })),
  minCosine: figure,
  topicScope: optional(record({ focus: optTexts, exclude: optTexts, notes: optText })),
  // Always read through normalizeJudgeConfig, which takes any value.
  judge: unchecked,
  criteriaPromptDefault: optText,
  wakeMomentI18n: optional(record({ en: optText, 'zh-CN': optText, ja: optText, ko: optText })),
  wakeMomentZh: optText,
  pushOnDevelopmentUpdate: optBool,
  subscriptionMuted: nullable(bool),
  subscriptionPushOnDevelopmentUpdate: optBool,
});

export const MonitorListShape: Shape<Monitor[]> = listOf(MonitorShape);

export const OfficialMonitorListShape: Shape<OfficialMonitor[]> = listOf(
  record({
    id: idText,
    title: text,
    description: optText,
    heatIndex: figure,
    newLast24h: figure,
    sourceCount: figure,
    subscribed: optBool,
  }),
);

export const HasMonitorsShape = record({ hasMonitors: unchecked });

export const CreateStatusShape: Shape<CreateStatus> = record({
  createStatus: code(CREATE_STATUSES),
  createStep: code(CREATE_STEPS),
  createError: optText,
});

export const MonitorIntelligenceShape: Shape<MonitorIntelligence> = record({
  // The monitor the answer belongs to: views drop answers for another one.
  monitorId: text,
  intelligenceReady: optBool,
  lastActivityAt: optText,
  weeklyBrief: optTexts,
  briefMeta: nullable(
    record({
      completedAt: optText,
      runId: optText,
      changeType: lenient(text),
      keyChanges: optTexts,
      periodKey: optText,
      windowLabel: optText,
    }),
  ),
});

const SourcePreviewShape = record({ sourceId: optText, displayName: optText, avatarUrl: nullable(text) });

export const DevelopmentShape: Shape<Development> = record({
  id: idText,
  title: optText,
  summary: optText,
  timelineAt: optText,
  occurredAt: optText,
  lastMeaningfulAt: optText,
  createdAt: optText,
  lifecycleStage: optText,
  updates: optional(listOf(record({ at: optText, title: optText, feedItemId: optText }))),
  evidenceItemIds: optTexts,
  primaryEvidenceItemId: optText,
  primarySourceDisplayName: optText,
  primarySourceAvatarUrl: nullable(text),
  sourcePreviews: optional(listOf(SourcePreviewShape)),
  monitorId: optText,
  monitorTitle: optText,
});

export const FeedItemShape: Shape<FeedItem> = record({
  id: idText,
  title: optText,
  summary: optText,
  publishedAt: optText,
  link: optText,
  monitorId: optText,
  monitorTitle: optText,
  sourceDisplayName: optText,
  sourceAvatarUrl: nullable(text),
  social: optional(record({ contentRole: lenient(text) })),
  relevanceScore: figure,
  clusterId: optText,
  clusterItemCount: figure,
  clusterSourceCount: figure,
});

export const FeedTranslationShape: Shape<FeedTranslation> = record({ title: optText, summary: optText });

export const GateDecisionShape: Shape<GateDecision> = record({
  id: idText,
  alertId: optText,
  itemTitle: optText,
  createdAt: optText,
  finalAction: code(['wake', 'drop']),
  summaryReason: optText,
  sourceDisplayName: optText,
  sourceAvatarUrl: nullable(text),
  stages: optional(
    listOf(
      record({
        stage: text,
        action: optText,
        reasonCode: optText,
        reasonText: optText,
        score: figure,
        band: optText,
      }),
    ),
  ),
  llm: optional(record({ failed: optBool, reason: optText, promptHash: optText })),
});

export const DevelopmentPageShape: Shape<DevelopmentPage> = record({ items: listOf(DevelopmentShape), total: num });
export const GateDecisionPageShape: Shape<GateDecisionPage> = record({ items: listOf(GateDecisionShape), total: num });
export const FeedItemPageShape: Shape<FeedItemPage> = record({ items: listOf(FeedItemShape), total: num });
export const ClusterItemListShape: Shape<ClusterItemList> = record({ items: listOf(FeedItemShape) });

export const GateTapeShape: Shape<GateTape> = record({
  items: withDefault(
    listOf(
      record({
        id: idText,
        itemTitle: optText,
        title: optText,
        action: lenient(text),
        createdAt: optText,
        feedItemId: optText,
        monitorId: optText,
      }),
    ),
    [],
  ),
});

export const MetricsSummaryShape: Shape<MetricsSummary> = record({
  gateStats: optional(record({ total: figure, drop: figure })),
});

export const HomeFeedShape: Shape<HomeFeed> = record({ items: optional(listOf(DevelopmentShape)), todayCount: figure });

export const MonitorAlertShape: Shape<MonitorAlert> = record({ decisionId: text });

// Answers of actions that already took place: what they say is read, nothing of them is required.
export const SubscribeResultShape: Shape<SubscribeResult> = record({ subscribedAt: lenient(text), muted: lenient(bool) });
export const SubscriptionStateShape: Shape<SubscriptionState> = record({ muted: lenient(bool), pushOnDevelopmentUpdate: lenient(bool) });
export const FeedbackAnswerShape: Shape<FeedbackAnswer> = record({ duplicate: lenient(bool) });
