import { randomBytes, randomInt } from "node:crypto";
import { KnobTable } from "./knobs.js";
import { SparseAnswers } from "./sparse.js";
import { withOfficialCatalogue } from "./officialCatalogue.js";
import type {
  ClientUpdateSetting,
  CodePurpose,
  DeviceRecord,
  DevelopmentRecord,
  FeedItem,
  GateDecisionRecord,
  ImpersonationCode,
  IntelligenceRecord,
  Locale,
  MailCode,
  MonitorRecord,
  NotificationRecord,
  SessionRecord,
  SubscriptionRecord,
  UserRecord,
} from "./records.js";
import { defaultCreationSettings, type CreationSettings } from "./creationSettings.js";
import { withHomeSeed } from "./homeSeed.js";
import { withHostileSeed } from "./hostileSeed.js";
import { withIntelSeed } from "./intelSeed.js";
import { withNotificationSeed } from "./notificationSeed.js";
import { withReadingSeed } from "./readingSeed.js";
import { buildSeed } from "./seed.js";

export const CODE_TTL_MS = 15 * 60_000;
export const RESEND_INTERVAL_MS = 60_000;
export const IMPERSONATION_TTL_MS = 5 * 60_000;
export const DEFAULT_APP_VERSION = "0.1.0";

/** The seeds a reset can start from: the usual one, or it with the hostile account laid over. */
export const SEED_NAMES = ["plain", "hostile"] as const;
export type SeedName = (typeof SEED_NAMES)[number];

export function newId(): string {
  return randomBytes(12).toString("hex");
}

export interface Caller {
  user: UserRecord;
  session: SessionRecord;
}

export type SendResult = { sent: true; code: string | null } | { sent: false; retryAfterSeconds: number };

export function defaultClientUpdate(): ClientUpdateSetting {
  return {
    status: "none",
    latestVersion: DEFAULT_APP_VERSION,
    releaseNotes: "",
    storeUrl: "",
    softSnoozeHours: 24,
  };
}

/** Everything the service knows, in memory; reset() returns to the seed. */
// The demo data: the base seed, then each layer that adds to it, in order.
const SEED_LAYERS = [withReadingSeed, withOfficialCatalogue, withIntelSeed, withHomeSeed, withNotificationSeed];

export class ServiceState {
  users: UserRecord[] = [];
  sessions = new Map<string, SessionRecord>();
  codes: MailCode[] = [];
  private lastSends = new Map<string, number>();
  impersonationCodes = new Map<string, ImpersonationCode>();
  monitors: MonitorRecord[] = [];
  subscriptions: SubscriptionRecord[] = [];
  feedItems: FeedItem[] = [];
  developments: DevelopmentRecord[] = [];
  decisions: GateDecisionRecord[] = [];
  intelligence: IntelligenceRecord[] = [];
  notifications: NotificationRecord[] = [];
  devices: DeviceRecord[] = [];
  clientUpdate: ClientUpdateSetting = defaultClientUpdate();
  /** How new monitors move through the creation pipeline. */
  creation: CreationSettings = defaultCreationSettings();
  readonly knobs = new KnobTable();
  readonly sparse = new SparseAnswers();
  /** Told about tokens that stop working (revoked, or all of them on reset), so that live connections close too. */
  onTokensRevoked: (tokens: string[]) => void = () => {};

  constructor(
    private readonly log: (line: string) => void,
    readonly now: () => number = Date.now,
  ) {
    this.reset();
  }

  reset(seedName: SeedName = "plain"): void {
    const dropped = [...this.sessions.keys()];
    const now = this.now();
    const layers = seedName === "hostile" ? [...SEED_LAYERS, withHostileSeed] : SEED_LAYERS;
    const seed = layers.reduce((layered, addLayer) => addLayer(layered, now), buildSeed(now));
    this.users = seed.users;
    this.monitors = seed.monitors;
    this.subscriptions = seed.subscriptions;
    this.feedItems = seed.feedItems;
    this.developments = seed.developments;
    this.decisions = seed.decisions;
    this.intelligence = seed.intelligence;
    this.notifications = seed.notifications;
    this.sessions.clear();
    this.codes = [];
    this.lastSends.clear();
    this.impersonationCodes.clear();
    this.devices = [];
    this.clientUpdate = defaultClientUpdate();
    this.creation = defaultCreationSettings();
    this.knobs.clear();
    this.sparse.clear();
    if (dropped.length > 0) this.onTokensRevoked(dropped);
  }

  isoNow(): string {
    return new Date(this.now()).toISOString();
  }

  // Users and sessions

  userById(id: string): UserRecord | undefined {
    return this.users.find((u) => u.id === id);
  }

  userByEmail(email: string): UserRecord | undefined {
    const wanted = email.trim().toLowerCase();
    return this.users.find((u) => u.email === wanted);
  }

  createUser(fields: { email: string; password: string; timeZone: string; locale: Locale }): UserRecord {
    const user: UserRecord = {
      id: newId(),
      email: fields.email,
      username: fields.email.split("@")[0],
      password: fields.password,
      role: "user",
      timeZone: fields.timeZone,
      locale: fields.locale,
      officialOnboardingSkipped: false,
      createdAt: this.isoNow(),
    };
    this.users.push(user);
    return user;
  }

  issueToken(userId: string, impersonation = false): SessionRecord {
    const session: SessionRecord = {
      token: randomBytes(24).toString("base64url"),
      userId,
      impersonation,
      issuedAt: this.isoNow(),
    };
    this.sessions.set(session.token, session);
    return session;
  }

  resolveToken(token: string | undefined): Caller | null {
    if (!token) return null;
    const session = this.sessions.get(token);
    const user = session && this.userById(session.userId);
    return session && user ? { user, session } : null;
  }

  /** Revokes one token; answers the revoked tokens (none when it was unknown). */
  revokeToken(token: string): string[] {
    if (!this.sessions.delete(token)) return [];
    this.onTokensRevoked([token]);
    return [token];
  }

  /** Revokes every token of a user except `keep`; answers the revoked tokens. */
  revokeUser(userId: string, keep?: string): string[] {
    const revoked: string[] = [];
    for (const [token, session] of this.sessions) {
      if (session.userId === userId && token !== keep) {
        this.sessions.delete(token);
        revoked.push(token);
      }
    }
    if (revoked.length > 0) this.onTokensRevoked(revoked);
    return revoked;
  }

  // E-mail codes

  /**
   * Sends a six-digit code by writing it to the log. A second send for the
   * same address and purpose within a minute is refused. With `deliver`
   * false the send is counted but nothing is mailed (an unknown address on
   * password reset, which must look the same as a known one).
   */
  sendCode(email: string, purpose: CodePurpose, deliver = true): SendResult {
    const key = `${purpose}:${email}`;
    const now = this.now();
    const last = this.lastSends.get(key);
    if (last !== undefined && now - last < RESEND_INTERVAL_MS) {
      return { sent: false, retryAfterSeconds: Math.ceil((RESEND_INTERVAL_MS - (now - last)) / 1000) };
    }
    this.lastSends.set(key, now);
    if (!deliver) return { sent: true, code: null };
    const code = String(randomInt(0, 1_000_000)).padStart(6, "0");
    this.codes.push({ email, purpose, code, sentAt: now, expiresAt: now + CODE_TTL_MS, used: false });
    this.log(`[mail] code for ${email}: ${code}`);
    return { sent: true, code };
  }

  /** Uses up the latest code sent for this address and purpose when `code` is it and still valid. */
  consumeCode(email: string, purpose: CodePurpose, code: string): boolean {
    const latest = [...this.codes].reverse().find((c) => c.email === email && c.purpose === purpose);
    if (!latest || latest.used || latest.expiresAt <= this.now() || latest.code !== code.trim()) return false;
    latest.used = true;
    return true;
  }

  codesFor(email: string): MailCode[] {
    return this.codes.filter((c) => c.email === email).reverse();
  }

  // Impersonation

  createImpersonationCode(userId: string, ttlMs = IMPERSONATION_TTL_MS): ImpersonationCode {
    const entry: ImpersonationCode = {
      code: randomBytes(18).toString("base64url"),
      userId,
      expiresAt: this.now() + ttlMs,
      used: false,
    };
    this.impersonationCodes.set(entry.code, entry);
    return entry;
  }

  /** The user behind a code that is known, unused and unexpired; the code is used up. */
  consumeImpersonationCode(code: string): UserRecord | null {
    const entry = this.impersonationCodes.get(code.trim());
    if (!entry || entry.used || entry.expiresAt <= this.now()) return null;
    entry.used = true;
    return this.userById(entry.userId) ?? null;
  }

  // Monitors

  subscription(userId: string, monitorId: string): SubscriptionRecord | undefined {
    return this.subscriptions.find((s) => s.userId === userId && s.monitorId === monitorId);
  }

  /** The user's own monitors and the official ones they subscribe to. */
  monitorsOf(userId: string): MonitorRecord[] {
    return this.monitors.filter((m) => m.ownerId === userId || (m.official && this.subscription(userId, m.id)));
  }

  /** A monitor the user may read: their own, or any official one. */
  readableMonitor(userId: string, monitorId: string): MonitorRecord | undefined {
    return this.monitors.find((m) => m.id === monitorId && (m.ownerId === userId || m.official));
  }

  // Notifications

  notificationsOf(userId: string): NotificationRecord[] {
    return this.notifications
      .filter((n) => n.userId === userId)
      .sort((a, b) => b.createdAt.localeCompare(a.createdAt));
  }
}
