import type { NotificationRecord } from "./records.js";
import { DEMO_EMAIL, seedId, type SeedData } from "./seed.js";

// What the notification pages need beyond the base seed: a development whose thread holds three
// notifications, and a notification whose reason the client does not know, whose source is a
// handle alone and whose link is not a web address.

const threadNote = (n: number) => seedId(7, 0x100 + n);

/** The notification fixtures laid over the seed; times count back from `now`. */
export function withNotificationSeed(seed: SeedData, now: number): SeedData {
  const ago = (hours: number) => new Date(now - hours * 3_600_000).toISOString();
  const user = seed.users.find((u) => u.email === DEMO_EMAIL);
  const pilot = seed.developments.find((d) => d.title === "QuantaCell opens its solid-state pilot line");
  const aiAct = seed.monitors.find((m) => m.title.startsWith("EU AI Act"));
  if (!user || !pilot || !aiAct) return seed;
  const base = {
    userId: user.id,
    notificationKind: "development",
    link: null,
    sourceAvatarUrl: null,
    feedItemId: null,
  };
  const added: NotificationRecord[] = [
    {
      ...base,
      id: threadNote(1),
      alertId: pilot.alertIds[0] ?? "",
      title: "QuantaCell confirms 2,000 cells a month",
      body: "Monthly capacity of the Lund pilot line is confirmed.",
      monitorId: pilot.monitorId,
      monitorTitle: seed.monitors.find((m) => m.id === pilot.monitorId)?.title ?? "",
      developmentEvent: "updated",
      developmentId: pilot.id,
      createdAt: ago(1.5),
      readAt: ago(1.4),
      sourceDisplayName: "QuantaCell",
      authorScreenName: "quantacell",
      urgencyScore: 0.58,
      reasonCode: "company_primary",
    },
    {
      ...base,
      id: threadNote(2),
      alertId: "",
      title: "Member states name market surveillance contacts",
      body: "Eleven states have published their contact points.\nThe rest are expected by August.",
      monitorId: aiAct.id,
      monitorTitle: aiAct.title,
      developmentEvent: "created",
      developmentId: null,
      createdAt: ago(26),
      readAt: ago(25),
      link: "ftp://files.example.eu/contacts.csv",
      sourceDisplayName: null,
      authorScreenName: "eu_digital",
      urgencyScore: 1.4,
      reasonCode: "quorum_shift_pending",
    },
  ];
  return { ...seed, notifications: [...seed.notifications, ...added] };
}
