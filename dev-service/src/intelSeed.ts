import type { GateDecisionRecord, GateStage, MonitorRecord } from "./records.js";
import { seedId, type SeedData } from "./seed.js";

// What a monitor's gate log needs beyond the base seed: more decisions than one page holds, one of
// every reason code the client knows plus one it does not, and a monitor whose id is "decisions".

export const DECISIONS_ID_MONITOR = "decisions";
/** The alert whose decision lies past the first page of the battery monitor's gate log. */
export const DEEP_ALERT_ID = seedId(6, 0x300);

const REASONS: ReadonlyArray<[string, "wake" | "drop", string]> = [
  ["bootstrap_backfill", "wake", ""],
  ["bound_hit", "wake", ""],
  ["bound_skip", "drop", ""],
  ["company_primary", "wake", ""],
  ["content_role_repost", "drop", ""],
  ["empty_quote", "drop", ""],
  ["event_noise", "drop", ""],
  ["event_signal", "wake", ""],
  ["keyword_hit", "wake", "anode"],
  ["llm_drop", "drop", "Opinion piece without new facts"],
  ["llm_failed", "drop", ""],
  ["llm_failed_keep_wake", "wake", "judge timed out"],
  ["llm_wake", "wake", "A supplier confirms volumes"],
  ["no_event_signal", "drop", ""],
  ["noisy_context", "drop", ""],
  ["noisy_context_no_wake", "drop", ""],
  ["non_authored_share", "drop", ""],
  ["non_primary", "drop", ""],
  ["primary_authored", "wake", ""],
  ["primary_social_filtered", "drop", ""],
  ["semantic_disabled", "wake", ""],
  ["semantic_high", "wake", ""],
  ["semantic_low", "drop", ""],
  ["semantic_mid", "drop", ""],
  ["semantic_primary_bypass", "wake", ""],
  ["semantic_vector_missing", "drop", ""],
  ["unknown_alert_strategy", "drop", ""],
  ["vector_missing", "drop", ""],
  ["quorum_shift_pending", "drop", "held for a later review"],
];

const intelDecision = (n: number) => seedId(5, 0x300 + n);
const intelAlert = (n: number) => (n === REASONS.length ? DEEP_ALERT_ID : seedId(6, 0x300 + n));

/** The gate log fixtures laid over the seed; times count back from `now`. */
export function withIntelSeed(seed: SeedData, now: number): SeedData {
  const battery = seed.monitors.find((m) => m.title === "Solid-state battery supply chain");
  if (!battery) return seed;
  const ago = (minutes: number) => new Date(now - minutes * 60_000).toISOString();
  // The oldest entry, the last reason, lands past the first page of the newest-first log.
  const decisions: GateDecisionRecord[] = REASONS.map(([code, action, text], i) => {
    const stages: GateStage[] = [
      { stage: "semantic", action: "pass", reasonCode: "semantic_high", reasonText: "", score: 0.5 + i / 100, band: "mid" },
      { stage: code.startsWith("llm_") ? "llm" : "rule", action, reasonCode: code, reasonText: text },
    ];
    return {
      id: intelDecision(i + 1),
      monitorId: battery.id,
      alertId: action === "wake" || i + 1 === REASONS.length ? intelAlert(i + 1) : "",
      itemTitle: `Gate sample ${i + 1}: cell maker update`,
      createdAt: ago(240 + (i + 1) * 97),
      finalAction: i + 1 === REASONS.length ? "wake" : action,
      summaryReason: code,
      sourceDisplayName: "Grid Post",
      sourceAvatarUrl: null,
      stages,
      ...(code.startsWith("llm_") ? { llm: { failed: code.startsWith("llm_failed"), reason: text, promptHash: "7ac1e2b9" } } : {}),
    };
  });
  // Newer wake entries fill the first page even under the "wake" filter.
  const fillers: GateDecisionRecord[] = Array.from({ length: 32 }, (_, i) => ({
    id: intelDecision(0x80 + i),
    monitorId: battery.id,
    alertId: seedId(6, 0x380 + i),
    itemTitle: `Pilot line shipment note ${i + 1}`,
    createdAt: ago(150 + i * 2),
    finalAction: "wake",
    summaryReason: "keyword_hit",
    sourceDisplayName: "CellWire Daily",
    sourceAvatarUrl: null,
    stages: [{ stage: "rule", action: "wake", reasonCode: "keyword_hit", reasonText: "shipment" }],
  }));
  const named: MonitorRecord = {
    ...battery,
    id: DECISIONS_ID_MONITOR,
    title: "Decisions desk watch",
    description: "A monitor whose id reads like one of its tabs.",
    metrics: undefined,
  };
  return { ...seed, monitors: [...seed.monitors, named], decisions: [...seed.decisions, ...fillers, ...decisions] };
}
