// Records kept in memory. The shapes that leave the service are the ones the
// client reads; fields that only the service needs are stripped by views.ts.

export const LOCALES = ["en", "zh-CN", "ja", "ko"] as const;
export type Locale = (typeof LOCALES)[number];

export interface UserRecord {
  id: string;
  email: string;
  username: string;
  password: string;
  role: string;
  timeZone: string;
  locale: Locale;
  officialOnboardingSkipped: boolean;
  createdAt: string;
}

export interface SessionRecord {
  token: string;
  userId: string;
  impersonation: boolean;
  issuedAt: string;
}

export type CodePurpose = "login" | "register" | "reset";

export interface MailCode {
  email: string;
  purpose: CodePurpose;
  code: string;
  sentAt: number;
  expiresAt: number;
  used: boolean;
}

export interface ImpersonationCode {
  code: string;
  userId: string;
  expiresAt: number;
  used: boolean;
}

export interface JudgeConfig {
  quoteMaxLength: number;
  criteriaPrompt: string;
}

export interface TopicScope {
  focus: string[];
  exclude: string[];
  notes: string;
}

export interface MonitorMetrics {
  newLast24h: number;
  heatIndex: number;
  lastActivityAt: string;
}

export interface MonitorRecord {
  id: string;
  /** null for an official monitor, which belongs to nobody. */
  ownerId: string | null;
  official: boolean;
  title: string;
  description: string;
  createdAt: string;
  updatedAt: string;
  sourceIds: string[];
  createStatus: "processing" | "ready" | "failed";
  createStep: string;
  createHints: string[];
  createError?: string;
  baselineStatus: string;
  entities: string[];
  keywords: string[];
  metrics?: MonitorMetrics;
  minCosine: number;
  topicScope: TopicScope;
  judge: JudgeConfig;
  criteriaPromptDefault: string;
  wakeMomentI18n: Record<Locale, string>;
  wakeMomentZh: string;
  pushOnDevelopmentUpdate: boolean;
}

export interface SubscriptionRecord {
  userId: string;
  monitorId: string;
  subscribedAt: string;
  muted: boolean;
  pushOnDevelopmentUpdate: boolean;
}

export interface SourcePreview {
  sourceId: string;
  displayName: string;
  avatarUrl: string | null;
}

export interface FeedItem {
  id: string;
  title: string;
  summary: string;
  publishedAt: string;
  link: string;
  monitorId: string;
  monitorTitle: string;
  sourceDisplayName: string;
  sourceAvatarUrl: string | null;
  social: { contentRole: string };
  relevanceScore: number;
  clusterId: string;
  clusterItemCount: number;
  clusterSourceCount: number;
}

export interface DevelopmentUpdate {
  at: string;
  title: string;
  feedItemId?: string;
}

export interface DevelopmentRecord {
  id: string;
  monitorId: string;
  /** The alerts that woke on this development; used by the by-alert lookup. */
  alertIds: string[];
  title: string;
  summary: string;
  timelineAt: string;
  occurredAt: string;
  lastMeaningfulAt: string;
  createdAt: string;
  lifecycleStage: string;
  updates: DevelopmentUpdate[];
  evidenceItemIds: string[];
  primaryEvidenceItemId: string;
  primarySourceDisplayName: string;
  primarySourceAvatarUrl: string | null;
  sourcePreviews: SourcePreview[];
}

export interface GateStage {
  stage: string;
  action: string;
  reasonCode: string;
  reasonText: string;
  score?: number;
  band?: string;
}

export interface LlmVerdict {
  failed: boolean;
  reason: string;
  promptHash?: string;
}

export interface GateDecisionRecord {
  id: string;
  monitorId: string;
  feedItemId?: string;
  alertId: string;
  itemTitle: string;
  createdAt: string;
  finalAction: "wake" | "drop";
  summaryReason: string;
  sourceDisplayName: string;
  sourceAvatarUrl: string | null;
  stages: GateStage[];
  llm?: LlmVerdict;
}

export interface BriefMeta {
  completedAt: string;
  runId: string;
  changeType: string;
  keyChanges: string[];
  periodKey: string;
  windowLabel: string;
}

export interface IntelligenceRecord {
  monitorId: string;
  intelligenceReady: boolean;
  lastActivityAt: string;
  weeklyBrief: string[];
  briefMeta: BriefMeta | null;
}

export interface NotificationItem {
  id: string;
  alertId: string;
  title: string;
  body: string;
  monitorId: string;
  monitorTitle: string;
  notificationKind: string;
  developmentEvent: string;
  developmentId: string | null;
  createdAt: string;
  readAt: string | null;
  link: string | null;
  sourceDisplayName: string | null;
  authorScreenName: string | null;
  sourceAvatarUrl: string | null;
  urgencyScore: number | null;
  reasonCode: string | null;
  feedItemId: string | null;
}

export interface NotificationRecord extends NotificationItem {
  userId: string;
}

/** The fields a new development notification starts with; its maker names the rest. */
export const NOTIFICATION_DEFAULTS = {
  notificationKind: "development",
  developmentEvent: "created",
  developmentId: null,
  link: null,
  sourceDisplayName: null,
  authorScreenName: null,
  sourceAvatarUrl: null,
  urgencyScore: null,
  reasonCode: null,
  feedItemId: null,
} as const satisfies Partial<NotificationRecord>;

export interface DeviceRecord {
  userId: string;
  deviceId: string;
  platform: string;
  channel: string;
  appVersion: string;
  osVersion: string;
  notificationEnabled: boolean;
  registeredAt: string;
  lastHeartbeatAt: string | null;
}

export type ClientUpdateStatus = "none" | "soft" | "force";

export interface ClientUpdateSetting {
  status: ClientUpdateStatus;
  latestVersion: string;
  releaseNotes: string;
  storeUrl: string;
  softSnoozeHours: number;
}
