import type { DevelopmentRecord, MonitorRecord } from "./records.js";
import { seedId, type SeedData } from "./seed.js";

// What reading a monitor needs beyond the base seed: a monitor whose creation failed, and
// developments spread over several days, one with a time that does not parse.

export const FAILED_MONITOR_ID = seedId(2, 4);
const readingDev = (n: number) => seedId(4, 0x100 + n);

/** The reading fixtures laid over the base seed; times count back from `now`. */
export function withReadingSeed(seed: SeedData, now: number): SeedData {
  const ago = (hours: number) => new Date(now - hours * 3_600_000).toISOString();
  const battery = seed.monitors.find((m) => m.title === "Solid-state battery supply chain");
  const creating = seed.monitors.find((m) => m.createStatus === "processing");
  const owner = battery?.ownerId ?? null;
  const failed: MonitorRecord = {
    ...(battery as MonitorRecord),
    id: FAILED_MONITOR_ID,
    ownerId: owner,
    title: "Quarterly zinc tariff rulings",
    description: "",
    createdAt: ago(6),
    updatedAt: ago(6),
    sourceIds: [],
    createStatus: "failed",
    createStep: "sources",
    createError: "pipeline_failed",
    createHints: [],
    baselineStatus: "empty",
    entities: [],
    keywords: [],
    metrics: undefined,
  };
  const feedIds = seed.feedItems.filter((f) => f.monitorId === battery?.id).map((f) => f.id);
  const story = (n: number, fields: Partial<DevelopmentRecord>): DevelopmentRecord => ({
    id: readingDev(n),
    monitorId: battery?.id ?? "",
    alertIds: [],
    title: "",
    summary: "",
    timelineAt: "",
    occurredAt: "",
    lastMeaningfulAt: "",
    createdAt: "",
    lifecycleStage: "",
    updates: [],
    evidenceItemIds: feedIds.slice(0, 1),
    primaryEvidenceItemId: feedIds[0] ?? "",
    primarySourceDisplayName: "",
    primarySourceAvatarUrl: null,
    sourcePreviews: [],
    ...fields,
  });
  const stories: DevelopmentRecord[] = battery
    ? [
        story(1, {
          title: "Cathode partner expands the pilot programme",
          summary: "A second cathode supplier joined the pilot programme, which began two days ago.\nCapacity figures follow next month.",
          timelineAt: ago(50), occurredAt: ago(50), createdAt: ago(50), lastMeaningfulAt: ago(3),
          updates: [
            { at: ago(50), title: "Programme announced", feedItemId: feedIds[2] },
            { at: "not-a-time", title: "Undated note from the partner" },
            { at: ago(3), title: "Second supplier joins", feedItemId: feedIds[0] },
          ],
          evidenceItemIds: feedIds.slice(0, 3),
          primarySourceDisplayName: "GridPost",
          sourcePreviews: ["GridPost", "CellWire", "QuantaCell", "Anode Weekly", "EV Front"].map((name, i) => ({ sourceId: `src-${i}`, displayName: name, avatarUrl: null })),
        }),
        story(2, {
          title: "Plant permit filed for a second site",
          summary: "The permit covers a plant for 8 GWh of solid-state cells.",
          timelineAt: ago(24 * 6), occurredAt: ago(24 * 6), createdAt: ago(24 * 6), lastMeaningfulAt: ago(24 * 6),
          primarySourceDisplayName: "CellWire",
        }),
        story(3, {
          title: "Electrolyte pricing survey published",
          summary: "Survey prices fell for the third quarter in a row.",
          timelineAt: ago(24 * 20), occurredAt: ago(24 * 20), createdAt: ago(24 * 20), lastMeaningfulAt: ago(24 * 20),
          lifecycleStage: "outcome",
        }),
        story(4, {
          title: "Supplier statement without a date",
          summary: "A supplier statement arrived without a usable time.",
          timelineAt: "not-a-time", occurredAt: "not-a-time", createdAt: "not-a-time", lastMeaningfulAt: "not-a-time",
        }),
      ]
    : [];
  return {
    ...seed,
    monitors: battery ? [...seed.monitors, failed] : seed.monitors,
    developments: [...seed.developments, ...stories],
    // The monitor still being created has no brief until its creation ends.
    intelligence: seed.intelligence.filter((i) => i.monitorId !== creating?.id),
  };
}

