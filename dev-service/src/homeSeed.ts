import type { GateDecisionRecord, GateStage } from "./records.js";
import { seedId, type SeedData } from "./seed.js";

// What the home board needs beyond the base seed: the newest gate decisions across several
// monitors, both outcomes, rows that open an item and rows that do not, and one title that
// the gate saw twice.

const homeDecision = (n: number) => seedId(5, 0x500 + n);

interface TapeFixture {
  monitorTitle: string;
  /** The feed item's title, when the decision names one the seed holds. */
  itemTitle: string;
  linked: boolean;
  action: "wake" | "drop";
  minutesAgo: number;
}

const FIXTURES: TapeFixture[] = [
  { monitorTitle: "EU AI Act enforcement", itemTitle: "AI Office publishes final code of practice for general-purpose models", linked: true, action: "wake", minutesAgo: 4 },
  { monitorTitle: "EU AI Act enforcement", itemTitle: "Member states name market surveillance authorities", linked: true, action: "drop", minutesAgo: 9 },
  { monitorTitle: "Central bank digital currencies", itemTitle: "Digital euro preparation phase moves to rulebook finalisation", linked: true, action: "wake", minutesAgo: 14 },
  { monitorTitle: "Central bank digital currencies", itemTitle: "Payments desk note on offline wallet limits", linked: false, action: "drop", minutesAgo: 21 },
  { monitorTitle: "Solid-state battery supply chain", itemTitle: "Analysts debate solid-state timelines", linked: true, action: "drop", minutesAgo: 33 },
];

/** The home board's fixtures laid over the seed; times count back from `now`. */
export function withHomeSeed(seed: SeedData, now: number): SeedData {
  const decisions: GateDecisionRecord[] = [];
  FIXTURES.forEach((fixture, i) => {
    const monitor = seed.monitors.find((m) => m.title === fixture.monitorTitle);
    if (!monitor) return;
    const item = fixture.linked
      ? seed.feedItems.find((f) => f.monitorId === monitor.id && f.title === fixture.itemTitle)
      : undefined;
    const stages: GateStage[] = [
      { stage: "rule", action: fixture.action, reasonCode: fixture.action === "wake" ? "event_signal" : "event_noise", reasonText: "" },
    ];
    decisions.push({
      id: homeDecision(i + 1),
      monitorId: monitor.id,
      ...(item ? { feedItemId: item.id } : {}),
      alertId: "",
      itemTitle: fixture.itemTitle,
      createdAt: new Date(now - fixture.minutesAgo * 60_000).toISOString(),
      finalAction: fixture.action,
      summaryReason: stages[0].reasonCode,
      sourceDisplayName: item?.sourceDisplayName ?? "Payments Desk",
      sourceAvatarUrl: null,
      stages,
    });
  });
  return { ...seed, decisions: [...seed.decisions, ...decisions] };
}
