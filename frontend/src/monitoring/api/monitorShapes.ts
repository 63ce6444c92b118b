// The shapes the monitor endpoints' answers must have (see foundation/api/answerShape). Only a
// monitor's id, title and creation time are always there, and a list entry needs its id; every
// other field may be absent or null and reads as the default written beside it ("absent" below
// means absent or null). Scores, figures and codes that the views read leniently take any value.
import {
  anyText,
  bool,
  code,
  idText,
  lenient,
  listOf,
  nullable,
  num,
  optional,
  optText,
  orNoFields,
  page,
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

/** A list of texts; absent: none. */
const optTexts = optional(listOf(text));
/** A flag; absent: false (the views test it for true). */
const optBool = optional(bool);
/** A figure or score: absent, or anything but a number, reads as none. */
const figure = lenient(num);

const CREATE_STATUSES = ['processing', 'ready', 'failed'] as const;
const CREATE_STEPS = ['understand', 'describe', 'sources', 'embedding', 'saving', 'backfill', 'bootstrap', 'done'] as const;

export const MonitorShape: Shape<Monitor> = record({
  id: idText,
  title: text,
  // absent: no description shown
  description: optText,
  createdAt: text,
  // absent: no last change to fall back on for the last activity
  updatedAt: optText,
  // absent: not subscribed (rows sort by createdAt)
  subscribedAt: nullable(text),
  isOfficial: optBool,
  // absent: 0 sources
  sourceIds: optTexts,
  // absent, or another code: neither creating nor failed
  createStatus: code(CREATE_STATUSES),
  // absent, or another code: no known step (a new monitor's answer starts at "understand")
  createStep: code(CREATE_STEPS),
  // absent: no hints; unknown codes are ignored by the views
  createHints: optTexts,
  // "pending", "empty", "limited"; any other value, or none, means caught up
  baselineStatus: lenient(text),
  // absent: no tags
  entities: optTexts,
  keywords: optTexts,
  // absent: no figures (0 new items, no heat, no activity time)
  metrics: optional(record({ newLast24h: figure, heatIndex: figure, lastActivityAt: optText })),
  // absent or not a number: the initial configuration's default
  minCosine: figure,
  // absent: an empty scope
  topicScope: optional(record({ focus: optTexts, exclude: optTexts, notes: optText })),
  // Always read through normalizeJudgeConfig, which takes any value.
  judge: unchecked,
  // absent: no default prompt to show
  criteriaPromptDefault: optText,
  // absent: wakeMomentZh, else none
  wakeMomentI18n: optional(record({ en: optText, 'zh-CN': optText, ja: optText, ko: optText })),
  wakeMomentZh: optText,
  pushOnDevelopmentUpdate: optBool,
  // null or absent: not muted
  subscriptionMuted: nullable(bool),
  subscriptionPushOnDevelopmentUpdate: optBool,
});

export const MonitorListShape: Shape<Monitor[]> = listOf(MonitorShape);

export const OfficialMonitorListShape: Shape<OfficialMonitor[]> = listOf(
  record({
    id: idText,
    title: anyText,
    description: optText,
    // absent or not a number: no heat
    heatIndex: figure,
    // absent: 0
    newLast24h: figure,
    // absent: 0
    sourceCount: figure,
    subscribed: optBool,
  }),
);

/**
 * Any answer: only a record whose `hasMonitors` is true says the user has monitors; anything else
 * (an empty answer, a bare false, a text, a list, a record without the field) says they have none.
 */
export const HasMonitorsShape = unchecked;

export const CreateStatusShape: Shape<CreateStatus> = record({
  createStatus: code(CREATE_STATUSES),
  createStep: code(CREATE_STEPS),
  // absent: the general creation failure
  createError: optText,
});

export const MonitorIntelligenceShape: Shape<MonitorIntelligence> = record({
  // absent: the overview does not take the answer (it keeps only the shown monitor's), while the
  // share menu reads the answer it asked for
  monitorId: optText,
  // true or false as sent; absent is neither: no pending state is reported, no evidence link shown
  intelligenceReady: optBool,
  lastActivityAt: optText,
  // absent: no paragraphs
  weeklyBrief: optTexts,
  // absent: the brief is still being computed
  briefMeta: nullable(
    record({
      completedAt: optText,
      runId: optText,
      // any other value, or none: "no_change"
      changeType: lenient(text),
      keyChanges: optTexts,
      periodKey: optText,
      windowLabel: optText,
    }),
  ),
});

const SourcePreviewShape = record({ sourceId: optText, displayName: optText, avatarUrl: nullable(text) });

const DEVELOPMENT_FIELDS = {
  // absent: an untitled development
  title: optText,
  summary: optText,
  // absent: occurredAt, then createdAt; none of them: listed apart, with no time
  timelineAt: optText,
  occurredAt: optText,
  lastMeaningfulAt: optText,
  createdAt: optText,
  lifecycleStage: optText,
  // absent: no beats
  updates: optional(listOf(record({ at: optText, title: optText, feedItemId: optText }))),
  evidenceItemIds: optTexts,
  primaryEvidenceItemId: optText,
  // absent: the first source preview's name, else "Source unavailable"
  primarySourceDisplayName: optText,
  primarySourceAvatarUrl: nullable(text),
  sourcePreviews: optional(listOf(SourcePreviewShape)),
  monitorId: optText,
  monitorTitle: optText,
};

export const DevelopmentShape: Shape<Development> = record({ id: idText, ...DEVELOPMENT_FIELDS });

/** A development looked up by an alert: without its id ("") it is shown in no list. */
export const LinkedDevelopmentShape: Shape<Development> = record({ id: anyText, ...DEVELOPMENT_FIELDS });

const FEED_ITEM_FIELDS = {
  // absent: "—" in the evidence list, "Source unavailable" in a preview
  title: optText,
  summary: optText,
  publishedAt: optText,
  // absent: no way to the original
  link: optText,
  monitorId: optText,
  monitorTitle: optText,
  sourceDisplayName: optText,
  sourceAvatarUrl: nullable(text),
  // absent, or a role outside the known ones: no badge
  social: optional(record({ contentRole: lenient(text) })),
  relevanceScore: figure,
  clusterId: optText,
  // absent: 1
  clusterItemCount: figure,
  // absent: 1
  clusterSourceCount: figure,
};

export const FeedItemShape: Shape<FeedItem> = record({ id: idText, ...FEED_ITEM_FIELDS });

/** An item asked for by its id: the id may be left out of the answer ("", filled in by the call). */
export const RequestedFeedItemShape: Shape<FeedItem> = record({ id: anyText, ...FEED_ITEM_FIELDS });

export const FeedTranslationShape: Shape<FeedTranslation> = record({ title: optText, summary: optText });

const GATE_DECISION_FIELDS = {
  alertId: optText,
  // absent: "—"
  itemTitle: optText,
  createdAt: optText,
  // absent, or another value: shown as dropped
  finalAction: code(['wake', 'drop']),
  summaryReason: optText,
  sourceDisplayName: optText,
  sourceAvatarUrl: nullable(text),
  // absent: no stages
  stages: optional(
    listOf(
      record({
        // absent: an unnamed stage ("")
        stage: anyText,
        action: optText,
        reasonCode: optText,
        reasonText: optText,
        score: figure,
        band: optText,
      }),
    ),
  ),
  // absent: the model stage did not run
  llm: optional(record({ failed: optBool, reason: optText, promptHash: optText })),
};

export const GateDecisionShape: Shape<GateDecision> = record({ id: idText, ...GATE_DECISION_FIELDS });

/** A decision asked for by its id: the id may be left out of the answer ("", filled in by the call). */
export const RequestedGateDecisionShape: Shape<GateDecision> = record({ id: anyText, ...GATE_DECISION_FIELDS });

// Pages: absent items read as none, an absent total as the number of items.
export const DevelopmentPageShape: Shape<DevelopmentPage> = page(DevelopmentShape);
export const GateDecisionPageShape: Shape<GateDecisionPage> = page(GateDecisionShape);
export const FeedItemPageShape: Shape<FeedItemPage> = page(FeedItemShape);
/** A page of gate decisions read for its count: the total as sent, absent when there is none. */
export const GateDecisionCountShape = record({ items: withDefault(listOf(GateDecisionShape), []), total: figure });
/** absent items: no other reports */
export const ClusterItemListShape: Shape<ClusterItemList> = record({ items: withDefault(listOf(FeedItemShape), []) });

export const GateTapeShape: Shape<GateTape> = record({
  // absent: an empty tape
  items: withDefault(
    listOf(
      record({
        id: idText,
        // absent: `title`
        itemTitle: optText,
        title: optText,
        // "wake"; any other value, or none, counts as dropped
        action: lenient(text),
        createdAt: optText,
        // absent: nothing to open
        feedItemId: optText,
        monitorId: optText,
      }),
    ),
    [],
  ),
});

export const MetricsSummaryShape: Shape<MetricsSummary> = record({
  // absent: 0 judged, 0 dropped
  gateStats: optional(record({ total: figure, drop: figure })),
});

// absent items: none; absent todayCount: 0
export const HomeFeedShape: Shape<HomeFeed> = record({ items: optional(listOf(DevelopmentShape)), todayCount: figure });

/** absent decisionId: no decision to put first */
export const MonitorAlertShape: Shape<MonitorAlert> = record({ decisionId: optText });

// Answers of actions that already took place: an empty answer is their success, and what they say
// is read where it is there (absent: the value that was asked for stands; no duplicate).
export const SubscribeResultShape: Shape<SubscribeResult> = orNoFields(record({ subscribedAt: lenient(text), muted: lenient(bool) }));
export const SubscriptionStateShape: Shape<SubscriptionState> = orNoFields(
  record({ muted: lenient(bool), pushOnDevelopmentUpdate: lenient(bool) }),
);
export const FeedbackAnswerShape: Shape<FeedbackAnswer> = orNoFields(record({ duplicate: lenient(bool) }));
