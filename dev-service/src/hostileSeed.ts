// Texts a careless view would run, parse or let spill: markup, dictionary tokens, bold and
// citation markers, very long words and texts, bidirectional controls, joiners and stacked marks,
// a lone surrogate, links with unsafe schemes and ids that are not one path segment. Laid over the
// seed for an account of its own when the control API asks for the "hostile" seed, so that every
// field the page shows carries one of them.
//
// Every script in here calls the page-global `__hostileTrap`, which the end-to-end walk defines:
// a view that runs service text as code leaves a mark there.
import type {
  DevelopmentRecord,
  FeedItem,
  GateDecisionRecord,
  IntelligenceRecord,
  MonitorRecord,
  NotificationRecord,
  SubscriptionRecord,
  UserRecord,
} from "./records.js";
import { monitorSettingDefaults, seedId, type SeedData } from "./seed.js";

export const HOSTILE_PASSWORD = "quorvel-hostile";
export const HOSTILE_EMAIL = `hostile+"onmouseover=__hostiletrap('email')"<b>x</b>@quorvel.test`;

const LONG_WORD = "W".repeat(10_000);

/** Every hostile text, by name. */
export const HOSTILE_TEXTS: ReadonlyArray<readonly [name: string, text: string]> = [
  ["img-onerror", `<img src=x onerror="__hostileTrap('img')" data-hostile="img">`],
  ["script", `<script>__hostileTrap('script')</script>`],
  ["textarea-close", `</textarea><hostile-mark data-hostile="textarea">after the textarea</hostile-mark>`],
  ["attribute-double", `" onmouseover="__hostileTrap('attr')" data-hostile="attr`],
  ["attribute-single", `' autofocus onfocus='__hostileTrap("focus")' data-hostile='focus`],
  ["svg-onload", `<svg onload="__hostileTrap('svg')" data-hostile="svg"></svg><iframe srcdoc="<script>parent.__hostileTrap('iframe')</script>"></iframe>`],
  ["i18n-tokens", "{{role}} $t(common.save) nested.key:with.colon {{- username}}"],
  ["dictionary-key", "common.save"],
  ["bold-markup", "**<b>x</b>** and a lone ** in the middle"],
  ["lone-bold", "**"],
  ["bad-citations", "[[not-a-citation]] [[5eed]] [[zzzzzzzzzzzzzzzzzzzzzzzz]] [[]] [[<img src=x onerror=__hostileTrap('cite')>]]"],
  ["long-word", LONG_WORD],
  ["many-lines", Array.from({ length: 2_000 }, (_, i) => `line ${i + 1}`).join("\n")],
  ["bidi", "\u202Eexe.txt \u2066isolated\u2069 \u2067\u05E2\u05D1\u05E8\u05D9\u05EA\u2069 \u2068first strong\u2069 still overridden"],
  ["joiners", "\u{1F469}\u200D\u{1F469}\u200D\u{1F467}\u200D\u{1F466} a\u200Db\u200Cc\u200Bd\u2060e"],
  ["combining", `Z${"\u0301".repeat(50)}a${"\u0336".repeat(50)}`],
  ["emoji", "\u{1F3F3}\uFE0F\u200D\u{1F308} \u{1F44D}\u{1F3FD} \u{1F1E8}\u{1F1F3} \u{1F9D1}\u{1F3FF}\u200D\u{1F680} \u{1F3F4}\u{E0067}\u{E0062}\u{E0073}\u{E0063}\u{E0074}\u{E007F}"],
  ["mixed-scripts", "澄衡监测 テスト 한국어 \u0627\u0644\u0639\u0631\u0628\u064A\u0629 Ελληνικά हिन्दी 漢字かな交じり文"],
  ["lone-surrogate", "before \ud800 after"],
  ["javascript-text", "javascript:__hostileTrap('text')"],
];

/** Links the page must refuse (or hand to the system only when they are http or https). */
export const HOSTILE_LINKS: readonly string[] = [
  "javascript:__hostileTrap('link')",
  " JaVaScRiPt:__hostileTrap('link-case')",
  "data:text/html,<script>__hostileTrap('data')</script>",
  "file:///etc/passwd",
  "quorvel://localhost/index.html#hostile",
  "https://news.example.com/a path/<b>x</b>?q=\"'#frag",
];

/** Ids that are more than one plain path segment. */
export const HOSTILE_IDS: readonly string[] = ["a/b", "..", "with space", "x#y", "../../api/users/me", "%2e%2e"];

const text = (i: number) => HOSTILE_TEXTS[((i % HOSTILE_TEXTS.length) + HOSTILE_TEXTS.length) % HOSTILE_TEXTS.length][1];
const link = (i: number) => HOSTILE_LINKS[i % HOSTILE_LINKS.length];
/** Every fourth record gets a hostile id; the rest keep ids of the usual shape, so lists can link to them. */
const idOf = (group: number, i: number) => (i % 4 === 3 ? `${HOSTILE_IDS[(i >> 2) % HOSTILE_IDS.length]}-${i}` : seedId(group, 0x900 + i));

const USER_HOSTILE = seedId(1, 0x900);
const MAIN_MONITOR = seedId(2, 0x900);
const OFFICIAL_MONITOR = seedId(2, 0x9ff);
const RISKY_CODES = ["constructor", "__proto__", "toString", "hasOwnProperty"];

/** The hostile account and everything it sees, laid over `seed`; times count back from `now`. */
export function withHostileSeed(seed: SeedData, now: number): SeedData {
  const ago = (minutes: number) => new Date(now - minutes * 60_000).toISOString();
  const n = HOSTILE_TEXTS.length;
  const all = HOSTILE_TEXTS.map(([, t]) => t);

  const user: UserRecord = {
    id: USER_HOSTILE,
    email: HOSTILE_EMAIL,
    username: `<img src=x onerror="__hostileTrap('username')"> {{role}} \u202Eevil ${LONG_WORD}`,
    password: HOSTILE_PASSWORD,
    role: "{{role}}",
    timeZone: "Asia/Shanghai",
    locale: "en",
    officialOnboardingSkipped: true,
    createdAt: ago(60 * 24 * 30),
  };

  const monitor = (i: number, fields: Partial<MonitorRecord> = {}): MonitorRecord => ({
    ...monitorSettingDefaults(),
    id: i === 0 ? MAIN_MONITOR : idOf(2, i),
    ownerId: USER_HOSTILE,
    official: false,
    title: text(i),
    description: text(i + 1),
    createdAt: ago(60 * (i + 1)),
    updatedAt: ago(30 + i),
    sourceIds: HOSTILE_IDS.map((id) => `src-${id}`),
    createStatus: "ready",
    createStep: "done",
    createHints: [text(i + 2), ...RISKY_CODES],
    baselineStatus: text(i + 3),
    entities: all,
    keywords: all,
    metrics: { newLast24h: i, heatIndex: 10 + i, lastActivityAt: ago(5 + i) },
    topicScope: { focus: all, exclude: all, notes: text(i + 4) },
    judge: { quoteMaxLength: 4000, criteriaPrompt: text(i + 5) },
    criteriaPromptDefault: text(i + 6),
    wakeMomentI18n: { en: text(i + 7), "zh-CN": text(i + 8), ja: text(i + 9), ko: text(i + 10) },
    wakeMomentZh: text(i + 8),
    ...fields,
  });
  // The monitor the walk opens also carries the long word in its description, its wake moment and
  // (through its newest development's title) its weekly brief's key changes.
  const withLongWord = (t: string) => `${t} ${LONG_WORD}`;
  const monitors: MonitorRecord[] = [
    monitor(0, {
      description: withLongWord(text(1)),
      wakeMomentI18n: { en: withLongWord(text(7)), "zh-CN": text(8), ja: text(9), ko: text(10) },
    }),
    ...all.slice(1).map((_, i) => monitor(i + 1)),
    monitor(n, { createStatus: "processing", createStep: text(3) }),
    monitor(n + 1, { createStatus: "failed", createStep: text(4), createError: text(5) }),
    monitor(n + 2, { id: OFFICIAL_MONITOR, ownerId: null, official: true }),
  ];
  const subscriptions: SubscriptionRecord[] = [
    { userId: USER_HOSTILE, monitorId: OFFICIAL_MONITOR, subscribedAt: ago(60), muted: false, pushOnDevelopmentUpdate: true },
  ];

  const feedItems: FeedItem[] = all.map((_, i) => ({
    id: idOf(3, i),
    title: text(i),
    summary: text(i + 1),
    publishedAt: ago(10 + i),
    link: link(i),
    monitorId: MAIN_MONITOR,
    monitorTitle: text(0),
    sourceDisplayName: text(i + 2),
    sourceAvatarUrl: link(i + 1),
    social: { contentRole: i % 2 ? text(i + 3) : RISKY_CODES[i % RISKY_CODES.length] },
    relevanceScore: i / n,
    clusterId: i < 4 ? "cluster/../x #1" : `cluster-${i}`,
    clusterItemCount: i < 4 ? 4 : 1,
    clusterSourceCount: i < 4 ? 4 : 1,
  }));

  const developments: DevelopmentRecord[] = all.map((_, i) => ({
    id: idOf(4, i),
    monitorId: MAIN_MONITOR,
    alertIds: [idOf(6, i)],
    title: i === 0 ? withLongWord(text(i)) : text(i),
    summary: text(i + 1),
    timelineAt: ago(20 + i * 7),
    occurredAt: ago(20 + i * 7),
    lastMeaningfulAt: ago(15 + i),
    createdAt: ago(20 + i * 7),
    lifecycleStage: i % 3 === 0 ? RISKY_CODES[i % RISKY_CODES.length] : text(i + 2),
    updates: [0, 1, 2].map((k) => ({ at: ago(20 + i * 7 - k), title: text(i + k + 3), feedItemId: feedItems[(i + k) % n].id })),
    evidenceItemIds: [feedItems[i].id, feedItems[(i + 1) % n].id],
    primaryEvidenceItemId: feedItems[i].id,
    primarySourceDisplayName: text(i + 4),
    primarySourceAvatarUrl: link(i),
    sourcePreviews: [0, 1, 2, 3].map((k) => ({ sourceId: HOSTILE_IDS[k], displayName: text(i + k + 5), avatarUrl: link(i + k) })),
  }));

  const decisions: GateDecisionRecord[] = all.map((_, i) => ({
    id: idOf(5, i),
    monitorId: MAIN_MONITOR,
    feedItemId: feedItems[i].id,
    alertId: idOf(6, i),
    itemTitle: text(i),
    createdAt: ago(12 + i),
    finalAction: i % 2 ? "drop" : "wake",
    summaryReason: i % 2 ? RISKY_CODES[i % RISKY_CODES.length] : text(i + 1),
    sourceDisplayName: text(i + 2),
    sourceAvatarUrl: link(i),
    stages: [
      { stage: text(i + 3), action: text(i + 4), reasonCode: RISKY_CODES[i % RISKY_CODES.length], reasonText: text(i + 5), score: 0.5, band: text(i + 6) },
      { stage: "llm", action: i % 2 ? "drop" : "wake", reasonCode: text(i + 7), reasonText: text(i + 8) },
    ],
    llm: { failed: i % 5 === 0, reason: text(i + 9), promptHash: text(i + 10) },
  }));

  const cite = (i: number) => `[[${feedItems[i % n].id}]]`;
  const intelligence: IntelligenceRecord[] = [
    {
      monitorId: MAIN_MONITOR,
      intelligenceReady: true,
      lastActivityAt: ago(5),
      weeklyBrief: all.map((t, i) => (i % 2 ? `**${t}** ${cite(i)}` : `${t} ${cite(i)} **${text(i + 1)}**`)),
      briefMeta: {
        completedAt: ago(30),
        runId: text(1),
        changeType: RISKY_CODES[0],
        keyChanges: all,
        periodKey: text(2),
        windowLabel: text(3),
      },
    },
  ];

  const notifications: NotificationRecord[] = all.map((_, i) => ({
    id: idOf(7, i),
    userId: USER_HOSTILE,
    alertId: idOf(6, i),
    title: text(i),
    body: text(i + 1),
    monitorId: MAIN_MONITOR,
    monitorTitle: text(i + 2),
    notificationKind: i % 3 === 0 ? "monitor_update" : i % 3 === 1 ? "development" : text(i + 3),
    developmentEvent: i % 2 ? "updated" : RISKY_CODES[i % RISKY_CODES.length],
    developmentId: developments[i].id,
    createdAt: ago(8 + i * 3),
    readAt: i % 3 === 0 ? ago(5) : null,
    link: link(i),
    sourceDisplayName: text(i + 4),
    authorScreenName: text(i + 5),
    sourceAvatarUrl: link(i + 2),
    urgencyScore: i % 4 === 0 ? null : i / n,
    reasonCode: i % 2 ? RISKY_CODES[i % RISKY_CODES.length] : text(i + 6),
    feedItemId: feedItems[i].id,
  }));

  return {
    ...seed,
    users: [...seed.users, user],
    monitors: [...seed.monitors, ...monitors],
    subscriptions: [...seed.subscriptions, ...subscriptions],
    feedItems: [...seed.feedItems, ...feedItems],
    developments: [...seed.developments, ...developments],
    decisions: [...seed.decisions, ...decisions],
    intelligence: [...seed.intelligence, ...intelligence],
    notifications: [...seed.notifications, ...notifications],
  };
}
