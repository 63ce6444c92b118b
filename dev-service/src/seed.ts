import type {
  DevelopmentRecord,
  FeedItem,
  GateDecisionRecord,
  IntelligenceRecord,
  JudgeConfig,
  Locale,
  MonitorRecord,
  NotificationRecord,
  SubscriptionRecord,
  UserRecord,
} from "./records.js";
import { NOTIFICATION_DEFAULTS } from "./records.js";

// The data every reset starts from. Ids and texts are fixed; times are laid
// out relative to the moment of the reset, so that "the last 24 hours" always
// holds something.

export const DEMO_EMAIL = "demo@quorvel.test";
export const DEMO_PASSWORD = "quorvel-demo";
export const NEWCOMER_EMAIL = "newcomer@quorvel.test";
export const NEWCOMER_PASSWORD = "quorvel-newcomer";

/** A fixed 24-digit hexadecimal id: a group number and a running number. */
export function seedId(group: number, n: number): string {
  return `5eed${group.toString(16).padStart(4, "0")}${n.toString(16).padStart(16, "0")}`;
}

export interface SeedData {
  users: UserRecord[];
  monitors: MonitorRecord[];
  subscriptions: SubscriptionRecord[];
  feedItems: FeedItem[];
  developments: DevelopmentRecord[];
  decisions: GateDecisionRecord[];
  intelligence: IntelligenceRecord[];
  notifications: NotificationRecord[];
}

export const DEFAULT_JUDGE: JudgeConfig = { quoteMaxLength: 4000, criteriaPrompt: "" };
export const DEFAULT_MIN_COSINE = 0.46;

const CRITERIA_PROMPT_DEFAULT =
  "Wake when a primary source reports a concrete, new event about the topic: an announcement, a decision, a launch, a filing or a measurable change. Drop commentary, recaps and speculation.";

const WAKE_MOMENT: Record<Locale, string> = {
  en: "When a primary source confirms a new event",
  "zh-CN": "当一手来源确认新事件时",
  ja: "一次情報源が新しい出来事を確認したとき",
  ko: "1차 출처가 새로운 사건을 확인할 때",
};

/** The settings a monitor starts with. */
export function monitorSettingDefaults() {
  return {
    minCosine: DEFAULT_MIN_COSINE,
    topicScope: { focus: [] as string[], exclude: [] as string[], notes: "" },
    judge: { ...DEFAULT_JUDGE },
    criteriaPromptDefault: CRITERIA_PROMPT_DEFAULT,
    wakeMomentI18n: { ...WAKE_MOMENT },
    wakeMomentZh: WAKE_MOMENT["zh-CN"],
    pushOnDevelopmentUpdate: false,
  };
}

const USER_DEMO = seedId(1, 1);
const USER_NEWCOMER = seedId(1, 2);

const MON_BATTERY = seedId(2, 1);
const MON_AI_ACT = seedId(2, 2);
const MON_EXPORT = seedId(2, 3);
const OFF_CBDC = seedId(2, 0x101);
const OFF_SHIPPING = seedId(2, 0x102);
const OFF_OPEN_MODELS = seedId(2, 0x103);

const feed = (n: number) => seedId(3, n);
const dev = (n: number) => seedId(4, n);
const decision = (n: number) => seedId(5, n);
const alert = (n: number) => seedId(6, n);
const notification = (n: number) => seedId(7, n);

interface SourceInfo {
  id: string;
  name: string;
  avatar: string | null;
}

const SOURCES: Record<string, SourceInfo> = {
  cellwire: { id: "src-cellwire", name: "CellWire Daily", avatar: null },
  gridpost: { id: "src-gridpost", name: "Grid Post", avatar: null },
  quantacell: { id: "src-quantacell", name: "QuantaCell Newsroom", avatar: null },
  eurobrief: { id: "src-eurobrief", name: "Euro Policy Brief", avatar: null },
  commission: { id: "src-commission", name: "Commission Press Corner", avatar: null },
  ledgerline: { id: "src-ledgerline", name: "Ledger Line", avatar: null },
  centralnotes: { id: "src-centralnotes", name: "Central Bank Notes", avatar: null },
  harbourwatch: { id: "src-harbourwatch", name: "Harbour Watch", avatar: null },
};

export function buildSeed(now: number): SeedData {
  const ago = (hours: number) => new Date(now - hours * 3_600_000).toISOString();

  const users: UserRecord[] = [
    {
      id: USER_DEMO,
      email: DEMO_EMAIL,
      username: "Demo Analyst",
      password: DEMO_PASSWORD,
      role: "user",
      timeZone: "Asia/Shanghai",
      locale: "en",
      officialOnboardingSkipped: false,
      createdAt: ago(24 * 60),
    },
    {
      id: USER_NEWCOMER,
      email: NEWCOMER_EMAIL,
      username: "Newcomer",
      password: NEWCOMER_PASSWORD,
      role: "user",
      timeZone: "Europe/Berlin",
      locale: "zh-CN",
      officialOnboardingSkipped: false,
      createdAt: ago(2),
    },
  ];

  const baseMonitor = {
    ...monitorSettingDefaults(),
    createStatus: "ready" as const,
    createStep: "done",
    createHints: [] as string[],
    baselineStatus: "ready",
  };

  const monitors: MonitorRecord[] = [
    {
      ...baseMonitor,
      id: MON_BATTERY,
      ownerId: USER_DEMO,
      official: false,
      title: "Solid-state battery supply chain",
      description:
        "Production milestones, plant announcements and supply deals for solid-state battery cells and their materials.",
      createdAt: ago(24 * 30),
      updatedAt: ago(3),
      sourceIds: [SOURCES.cellwire.id, SOURCES.gridpost.id, SOURCES.quantacell.id, "src-lithiumdesk", "src-evfront", "src-anodeweek"],
      entities: ["QuantaCell", "Northvolt Labs", "Sulfide electrolyte"],
      keywords: ["solid-state", "pilot line", "gigafactory", "electrolyte"],
      metrics: { newLast24h: 7, heatIndex: 62.4, lastActivityAt: ago(1) },
      minCosine: 0.5,
      topicScope: {
        focus: ["cell production", "material supply contracts"],
        exclude: ["stock price commentary"],
        notes: "Only commercial production news; lab results matter only when a producer confirms them.",
      },
      pushOnDevelopmentUpdate: true,
    },
    {
      ...baseMonitor,
      id: MON_AI_ACT,
      ownerId: USER_DEMO,
      official: false,
      title: "EU AI Act enforcement",
      description: "Guidance, enforcement actions and deadlines under the European AI regulation.",
      createdAt: ago(24 * 12),
      updatedAt: ago(20),
      sourceIds: [SOURCES.eurobrief.id, SOURCES.commission.id],
      createHints: ["topic_may_be_narrow"],
      baselineStatus: "limited",
      entities: ["European Commission", "AI Office"],
      keywords: ["AI Act", "general-purpose AI", "code of practice"],
      metrics: { newLast24h: 2, heatIndex: 18, lastActivityAt: ago(5) },
      judge: {
        quoteMaxLength: 2500,
        criteriaPrompt: "Wake only for formal enforcement actions, fines or binding guidance.",
      },
    },
    {
      ...baseMonitor,
      id: MON_EXPORT,
      ownerId: USER_DEMO,
      official: false,
      title: "Semiconductor export controls",
      description: "",
      createdAt: ago(0.2),
      updatedAt: ago(0.1),
      sourceIds: [],
      createStatus: "processing",
      createStep: "embedding",
      baselineStatus: "pending",
      entities: [],
      keywords: [],
    },
    {
      ...baseMonitor,
      id: OFF_CBDC,
      ownerId: null,
      official: true,
      title: "Central bank digital currencies",
      description: "Pilots, launches and policy statements on retail and wholesale central bank digital currencies.",
      createdAt: ago(24 * 90),
      updatedAt: ago(6),
      sourceIds: [SOURCES.ledgerline.id, SOURCES.centralnotes.id, "src-paymentsdesk", "src-fxmonitor"],
      entities: ["Digital euro", "e-CNY", "BIS Innovation Hub"],
      keywords: ["CBDC", "digital euro", "pilot"],
      metrics: { newLast24h: 4, heatIndex: 41.7, lastActivityAt: ago(2) },
    },
    {
      ...baseMonitor,
      id: OFF_SHIPPING,
      ownerId: null,
      official: true,
      title: "Global shipping disruptions",
      description: "Port closures, canal restrictions and route changes that move freight rates.",
      createdAt: ago(24 * 80),
      updatedAt: ago(9),
      sourceIds: [SOURCES.harbourwatch.id, "src-freightindex", "src-canalnotices"],
      entities: ["Suez Canal", "Panama Canal"],
      keywords: ["port closure", "diversion", "freight rates"],
      metrics: { newLast24h: 11, heatIndex: 77.3, lastActivityAt: ago(0.5) },
    },
    {
      ...baseMonitor,
      id: OFF_OPEN_MODELS,
      ownerId: null,
      official: true,
      title: "Open-source AI model releases",
      description: "New open-weight model releases, licences and benchmark claims from their publishers.",
      createdAt: ago(24 * 70),
      updatedAt: ago(30),
      sourceIds: ["src-modelhub-news", "src-labnotes"],
      entities: [],
      keywords: ["open weights", "model release"],
      metrics: { newLast24h: 0, heatIndex: 12.5, lastActivityAt: ago(30) },
    },
  ];

  const subscriptions: SubscriptionRecord[] = [
    { userId: USER_DEMO, monitorId: OFF_CBDC, subscribedAt: ago(24 * 10), muted: false, pushOnDevelopmentUpdate: true },
  ];

  const monitorTitle = (id: string) => monitors.find((m) => m.id === id)?.title ?? "";
  const item = (
    n: number,
    monitorId: string,
    source: SourceInfo,
    hoursAgo: number,
    title: string,
    summary: string,
    extra: Partial<FeedItem> = {},
  ): FeedItem => ({
    id: feed(n),
    title,
    summary,
    publishedAt: ago(hoursAgo),
    link: `https://news.example.com/${source.id.slice(4)}/${n}`,
    monitorId,
    monitorTitle: monitorTitle(monitorId),
    sourceDisplayName: source.name,
    sourceAvatarUrl: source.avatar,
    social: { contentRole: "authored_text" },
    relevanceScore: 0.8,
    clusterId: `cluster-${n}`,
    clusterItemCount: 1,
    clusterSourceCount: 1,
    ...extra,
  });

  const feedItems: FeedItem[] = [
    item(1, MON_BATTERY, SOURCES.quantacell, 1, "QuantaCell starts its first solid-state pilot line",
      "The company says the line in Lund will make 2,000 cells a month for automotive qualification.",
      { relevanceScore: 0.94, clusterId: "cluster-pilot-line", clusterItemCount: 2, clusterSourceCount: 2 }),
    item(2, MON_BATTERY, SOURCES.cellwire, 2, "Pilot line confirmed: QuantaCell ships first samples",
      "Samples go to two carmakers this quarter, according to the company's statement.",
      { relevanceScore: 0.88, clusterId: "cluster-pilot-line", clusterItemCount: 2, clusterSourceCount: 2, social: { contentRole: "authored_with_link" } }),
    item(3, MON_BATTERY, SOURCES.gridpost, 30, "Sulfide electrolyte supplier signs ten-year deal",
      "The supply agreement covers electrolyte powder for three planned plants.",
      { relevanceScore: 0.81 }),
    item(4, MON_BATTERY, SOURCES.cellwire, 50, "Analysts debate solid-state timelines",
      "A round-up of forecasts; no new announcements.",
      { relevanceScore: 0.52, social: { contentRole: "shared_link" } }),
    item(5, MON_AI_ACT, SOURCES.commission, 5, "AI Office publishes final code of practice for general-purpose models",
      "The code sets out transparency and copyright commitments that signatories follow from August.",
      { relevanceScore: 0.91 }),
    item(6, MON_AI_ACT, SOURCES.eurobrief, 26, "Member states name market surveillance authorities",
      "Eleven countries have notified their authorities ahead of the deadline.",
      { relevanceScore: 0.74 }),
    item(7, OFF_CBDC, SOURCES.centralnotes, 2, "Digital euro preparation phase moves to rulebook finalisation",
      "The central bank says the rulebook will be finalised before the legislative decision.",
      { relevanceScore: 0.9, clusterId: "cluster-digital-euro", clusterItemCount: 2, clusterSourceCount: 2 }),
    item(8, OFF_CBDC, SOURCES.ledgerline, 3, "Rulebook timeline for the digital euro, explained",
      "What the preparation phase means for banks and payment providers.",
      { relevanceScore: 0.77, clusterId: "cluster-digital-euro", clusterItemCount: 2, clusterSourceCount: 2, social: { contentRole: "quote" } }),
    item(9, OFF_SHIPPING, SOURCES.harbourwatch, 0.5, "Two container lines divert around the Cape again",
      "Diversions add 10 to 14 days to Asia–Europe voyages.",
      { relevanceScore: 0.86 }),
  ];

  const preview = (s: SourceInfo) => ({ sourceId: s.id, displayName: s.name, avatarUrl: s.avatar });

  const developments: DevelopmentRecord[] = [
    {
      id: dev(1),
      monitorId: MON_BATTERY,
      alertIds: [alert(1)],
      title: "QuantaCell opens its solid-state pilot line",
      summary: "QuantaCell started a pilot line for solid-state cells and is shipping qualification samples to two carmakers.",
      timelineAt: ago(1),
      occurredAt: ago(2),
      lastMeaningfulAt: ago(1),
      createdAt: ago(2),
      lifecycleStage: "steady",
      updates: [
        { at: ago(2), title: "Pilot line announced", feedItemId: feed(1) },
        { at: ago(1.5), title: "First samples shipped", feedItemId: feed(2) },
        { at: ago(1), title: "Monthly capacity of 2,000 cells confirmed" },
      ],
      evidenceItemIds: [feed(1), feed(2)],
      primaryEvidenceItemId: feed(1),
      primarySourceDisplayName: SOURCES.quantacell.name,
      primarySourceAvatarUrl: null,
      sourcePreviews: [preview(SOURCES.quantacell), preview(SOURCES.cellwire)],
    },
    {
      id: dev(2),
      monitorId: MON_BATTERY,
      alertIds: [alert(2)],
      title: "Ten-year sulfide electrolyte supply deal signed",
      summary: "A supplier agreed to deliver electrolyte powder for three planned plants over ten years.",
      timelineAt: ago(30),
      occurredAt: ago(30),
      lastMeaningfulAt: ago(30),
      createdAt: ago(30),
      lifecycleStage: "outcome",
      updates: [{ at: ago(30), title: "Deal signed", feedItemId: feed(3) }],
      evidenceItemIds: [feed(3)],
      primaryEvidenceItemId: feed(3),
      primarySourceDisplayName: SOURCES.gridpost.name,
      primarySourceAvatarUrl: null,
      sourcePreviews: [preview(SOURCES.gridpost)],
    },
    {
      id: dev(3),
      monitorId: MON_AI_ACT,
      alertIds: [alert(3)],
      title: "Final code of practice for general-purpose models",
      summary: "The AI Office published the final code of practice; signatories follow it from August.",
      timelineAt: ago(5),
      occurredAt: ago(5),
      lastMeaningfulAt: ago(5),
      createdAt: ago(5),
      lifecycleStage: "steady",
      updates: [{ at: ago(5), title: "Code published", feedItemId: feed(5) }],
      evidenceItemIds: [feed(5)],
      primaryEvidenceItemId: feed(5),
      primarySourceDisplayName: "",
      primarySourceAvatarUrl: null,
      sourcePreviews: [preview(SOURCES.commission)],
    },
    {
      id: dev(4),
      monitorId: OFF_CBDC,
      alertIds: [alert(4)],
      title: "Digital euro rulebook heads for finalisation",
      summary: "The preparation phase now focuses on finalising the rulebook before the legislative decision.",
      timelineAt: ago(2),
      occurredAt: ago(3),
      lastMeaningfulAt: ago(2),
      createdAt: ago(3),
      lifecycleStage: "steady",
      updates: [
        { at: ago(3), title: "Rulebook timeline explained", feedItemId: feed(8) },
        { at: ago(2), title: "Central bank confirms finalisation step", feedItemId: feed(7) },
      ],
      evidenceItemIds: [feed(7), feed(8)],
      primaryEvidenceItemId: feed(7),
      primarySourceDisplayName: SOURCES.centralnotes.name,
      primarySourceAvatarUrl: null,
      sourcePreviews: [preview(SOURCES.centralnotes), preview(SOURCES.ledgerline)],
    },
    {
      id: dev(5),
      monitorId: OFF_SHIPPING,
      alertIds: [alert(5)],
      title: "Container lines divert around the Cape",
      summary: "Two lines diverted Asia–Europe services, adding up to two weeks per voyage.",
      timelineAt: ago(0.5),
      occurredAt: ago(0.5),
      lastMeaningfulAt: ago(0.5),
      createdAt: ago(0.5),
      lifecycleStage: "steady",
      updates: [{ at: ago(0.5), title: "Diversions announced", feedItemId: feed(9) }],
      evidenceItemIds: [feed(9)],
      primaryEvidenceItemId: feed(9),
      primarySourceDisplayName: SOURCES.harbourwatch.name,
      primarySourceAvatarUrl: null,
      sourcePreviews: [preview(SOURCES.harbourwatch)],
    },
  ];

  const wakeStages = (semantic: number, reasonCode: string, reasonText: string) => [
    { stage: "bound_source", action: "pass", reasonCode: "bound_hit", reasonText: "" },
    { stage: "semantic", action: "pass", reasonCode: "semantic_pass", reasonText: "", score: semantic, band: "high" },
    { stage: "admission", action: "admit", reasonCode: "primary_authored", reasonText: "" },
    { stage: "llm", action: "wake", reasonCode, reasonText },
  ];

  const decisions: GateDecisionRecord[] = [
    {
      id: decision(1), monitorId: MON_BATTERY, feedItemId: feed(1), alertId: alert(1),
      itemTitle: "QuantaCell starts its first solid-state pilot line", createdAt: ago(1), finalAction: "wake", summaryReason: "llm_wake",
      sourceDisplayName: SOURCES.quantacell.name, sourceAvatarUrl: null,
      stages: wakeStages(0.71, "llm_wake", "A producer confirms a new pilot line."),
      llm: { failed: false, reason: "A producer confirms a new pilot line.", promptHash: "9f2c41d0" },
    },
    {
      id: decision(2), monitorId: MON_BATTERY, feedItemId: feed(4), alertId: "",
      itemTitle: "Analysts debate solid-state timelines", createdAt: ago(50), finalAction: "drop",
      summaryReason: "non_authored_share", sourceDisplayName: SOURCES.cellwire.name, sourceAvatarUrl: null,
      stages: [
        { stage: "bound_source", action: "pass", reasonCode: "bound_hit", reasonText: "" },
        { stage: "semantic", action: "pass", reasonCode: "semantic_pass", reasonText: "", score: 0.52, band: "mid" },
        { stage: "rule", action: "drop", reasonCode: "non_authored_share", reasonText: "Shared link without own text" },
      ],
    },
    {
      id: decision(3), monitorId: MON_BATTERY, feedItemId: feed(3), alertId: alert(2),
      itemTitle: "Sulfide electrolyte supplier signs ten-year deal", createdAt: ago(30), finalAction: "wake",
      summaryReason: "keyword_hit", sourceDisplayName: SOURCES.gridpost.name, sourceAvatarUrl: null,
      stages: [
        { stage: "bound_source", action: "pass", reasonCode: "bound_hit", reasonText: "" },
        { stage: "semantic", action: "pass", reasonCode: "semantic_pass", reasonText: "", score: 0.66, band: "high" },
        { stage: "rule", action: "wake", reasonCode: "keyword_hit", reasonText: "electrolyte" },
      ],
    },
    {
      id: decision(4), monitorId: MON_AI_ACT, feedItemId: feed(5), alertId: alert(3),
      itemTitle: "AI Office publishes final code of practice for general-purpose models", createdAt: ago(5),
      finalAction: "wake", summaryReason: "llm_failed_keep_wake", sourceDisplayName: SOURCES.commission.name,
      sourceAvatarUrl: null,
      stages: [
        { stage: "bound_source", action: "pass", reasonCode: "bound_hit", reasonText: "" },
        { stage: "semantic", action: "pass", reasonCode: "semantic_pass", reasonText: "", score: 0.69, band: "high" },
        { stage: "rule", action: "wake", reasonCode: "event_signal", reasonText: "" },
        { stage: "llm", action: "wake", reasonCode: "llm_failed_keep_wake", reasonText: "model timed out" },
      ],
      llm: { failed: true, reason: "model timed out" },
    },
    {
      id: decision(5), monitorId: MON_AI_ACT, feedItemId: feed(6), alertId: "",
      itemTitle: "Member states name market surveillance authorities", createdAt: ago(26), finalAction: "drop",
      summaryReason: "llm_drop", sourceDisplayName: SOURCES.eurobrief.name, sourceAvatarUrl: null,
      stages: [
        { stage: "semantic", action: "pass", reasonCode: "semantic_pass", reasonText: "", score: 0.58, band: "mid" },
        { stage: "llm", action: "drop", reasonCode: "llm_drop", reasonText: "Administrative step, not an enforcement action." },
      ],
      llm: { failed: false, reason: "Administrative step, not an enforcement action.", promptHash: "41aa07be" },
    },
    {
      id: decision(6), monitorId: OFF_CBDC, feedItemId: feed(7), alertId: alert(4),
      itemTitle: "Digital euro preparation phase moves to rulebook finalisation", createdAt: ago(2), finalAction: "wake",
      summaryReason: "company_primary", sourceDisplayName: SOURCES.centralnotes.name, sourceAvatarUrl: null,
      stages: wakeStages(0.74, "llm_wake", "Official step in the preparation phase."),
      llm: { failed: false, reason: "Official step in the preparation phase.", promptHash: "c03d9e11" },
    },
    {
      id: decision(7), monitorId: OFF_CBDC, feedItemId: feed(8), alertId: "",
      itemTitle: "Rulebook timeline for the digital euro, explained", createdAt: ago(3), finalAction: "drop",
      summaryReason: "content_role_quote", sourceDisplayName: SOURCES.ledgerline.name, sourceAvatarUrl: null,
      stages: [
        { stage: "semantic", action: "pass", reasonCode: "semantic_pass", reasonText: "", score: 0.61, band: "mid" },
        { stage: "rule", action: "drop", reasonCode: "content_role_quote", reasonText: "" },
      ],
    },
    {
      id: decision(8), monitorId: OFF_SHIPPING, feedItemId: feed(9), alertId: alert(5),
      itemTitle: "Two container lines divert around the Cape again", createdAt: ago(0.5), finalAction: "wake",
      summaryReason: "event_signal", sourceDisplayName: SOURCES.harbourwatch.name, sourceAvatarUrl: null,
      stages: [
        { stage: "semantic", action: "pass", reasonCode: "semantic_pass", reasonText: "", score: 0.77, band: "high" },
        { stage: "rule", action: "wake", reasonCode: "event_signal", reasonText: "" },
      ],
    },
  ];

  const brief = (monitorId: string, paragraphs: string[], changeType: string, keyChanges: string[]): IntelligenceRecord => ({
    monitorId,
    intelligenceReady: true,
    lastActivityAt: ago(1),
    weeklyBrief: paragraphs,
    briefMeta: {
      completedAt: ago(4),
      runId: `run-${monitorId.slice(-4)}-weekly`,
      changeType,
      keyChanges,
      periodKey: `weekly_rolling:168h:${new Date(now).toISOString().slice(0, 10)}`,
      windowLabel: "rolling_hours:168",
    },
  });

  const intelligence: IntelligenceRecord[] = [
    brief(MON_BATTERY, [
      `**QuantaCell moved from lab to pilot production** this week and shipped its first qualification samples [[${feed(1)}]].`,
      `A ten-year electrolyte supply deal secures material for three planned plants [[${feed(3)}]]; forecasts of mass production remain split.`,
    ], "new_development", ["Pilot line started", "First samples shipped to carmakers"]),
    brief(MON_AI_ACT, [
      `The AI Office published the **final code of practice** for general-purpose models [[${feed(5)}]].`,
      "National authorities are being named ahead of the August deadline; no enforcement action yet.",
    ], "escalation", ["Final code of practice published"]),
    { monitorId: MON_EXPORT, intelligenceReady: false, lastActivityAt: ago(0.1), weeklyBrief: [], briefMeta: null },
    brief(OFF_CBDC, [
      `The digital euro's preparation phase now centres on **finalising the rulebook** [[${feed(7)}]].`,
    ], "no_change", []),
    brief(OFF_SHIPPING, [
      `Diversions around the Cape are back, adding **10 to 14 days** to Asia–Europe voyages [[${feed(9)}]].`,
    ], "escalation", ["Two lines divert again"]),
    brief(OFF_OPEN_MODELS, ["No new releases this week."], "no_change", []),
  ];

  const note = (
    n: number,
    hoursAgo: number,
    read: boolean,
    fields: Partial<NotificationRecord> & Pick<NotificationRecord, "monitorId">,
  ): NotificationRecord => ({
    id: notification(n),
    userId: USER_DEMO,
    alertId: "",
    title: "",
    body: "",
    monitorTitle: monitorTitle(fields.monitorId),
    ...NOTIFICATION_DEFAULTS,
    createdAt: ago(hoursAgo),
    readAt: read ? ago(hoursAgo - 0.1) : null,
    ...fields,
  });

  const notifications: NotificationRecord[] = [
    note(1, 30, true, {
      monitorId: MON_BATTERY, alertId: alert(2), developmentId: dev(2), feedItemId: feed(3),
      title: "Ten-year sulfide electrolyte supply deal signed",
      body: "The supply agreement covers electrolyte powder for three planned plants.",
      link: feedItems[2].link, sourceDisplayName: SOURCES.gridpost.name, urgencyScore: 0.55, reasonCode: "keyword_hit",
    }),
    note(2, 5, false, {
      monitorId: MON_AI_ACT, alertId: alert(3), developmentId: dev(3), feedItemId: feed(5),
      title: "Final code of practice for general-purpose models",
      body: "The AI Office published the final code of practice; signatories follow it from August.",
      link: feedItems[4].link, sourceDisplayName: SOURCES.commission.name, urgencyScore: 0.72, reasonCode: "event_signal",
    }),
    note(3, 2, true, {
      monitorId: MON_BATTERY, alertId: alert(1), developmentId: dev(1), feedItemId: feed(1),
      title: "QuantaCell opens its solid-state pilot line",
      body: "The line in Lund will make 2,000 cells a month for automotive qualification.",
      link: feedItems[0].link, sourceDisplayName: SOURCES.quantacell.name, authorScreenName: "quantacell",
      urgencyScore: 0.81, reasonCode: "llm_wake",
    }),
    note(4, 1, false, {
      monitorId: MON_BATTERY, alertId: alert(1), developmentId: dev(1), developmentEvent: "updated", feedItemId: feed(2),
      title: "QuantaCell ships first samples",
      body: "Samples go to two carmakers this quarter.",
      link: feedItems[1].link, sourceDisplayName: SOURCES.cellwire.name, urgencyScore: 0.64, reasonCode: "primary_authored",
    }),
    note(5, 2, false, {
      monitorId: OFF_CBDC, alertId: alert(4), developmentId: dev(4), feedItemId: feed(7),
      title: "Digital euro rulebook heads for finalisation",
      body: "The preparation phase now focuses on finalising the rulebook.",
      link: feedItems[6].link, sourceDisplayName: SOURCES.centralnotes.name, urgencyScore: 0.47, reasonCode: "company_primary",
    }),
    note(6, 20, true, {
      monitorId: MON_AI_ACT, notificationKind: "monitor_update",
      title: "EU AI Act enforcement is catching up",
      body: "The historical baseline is still being filled; early results are limited.",
    }),
  ];

  return { users, monitors, subscriptions, feedItems, developments, decisions, intelligence, notifications };
}
