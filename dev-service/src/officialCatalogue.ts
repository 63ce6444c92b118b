// The rest of the official catalogue: enough shared monitors that the onboarding and the manage
// page page through them. They carry no items of their own.
import type { MonitorRecord } from "./records.js";
import { seedId, type SeedData } from "./seed.js";

const CATALOGUE: Array<[title: string, description: string, heatIndex: number, newLast24h: number]> = [
  ["Semiconductor export controls", "Licence rules, entity listings and enforcement actions on chips and chipmaking tools.", 68.2, 6],
  ["Offshore wind auctions", "Tender rounds, awarded capacity and cancelled projects in offshore wind.", 35.4, 2],
  ["Critical minerals deals", "Offtake agreements, mine approvals and state stakes in lithium, nickel, cobalt and rare earths.", 52.9, 5],
  ["Heatwaves and power grids", "Grid emergencies, demand records and rolling outages during heatwaves.", 44.1, 3],
  ["Antitrust cases in big tech", "Filings, rulings and settlements in competition cases against large platforms.", 58.6, 4],
  ["Space launch schedule", "Launch dates, scrubs and mission outcomes of orbital launches.", 29.8, 1],
  ["Food price shocks", "Export bans, harvest failures and price spikes in staple foods.", 47.3, 3],
  ["Central bank rate decisions", "Policy rate moves and guidance of the major central banks.", 71.5, 8],
  ["Pandemic preparedness", "Outbreak reports, vaccine approvals and international health rules.", 23.7, 0],
];

export function withOfficialCatalogue(seed: SeedData, now: number): SeedData {
  const template = seed.monitors.find((m) => m.official);
  if (!template) return seed;
  const at = (hours: number) => new Date(now - hours * 3_600_000).toISOString();
  const extra: MonitorRecord[] = CATALOGUE.map(([title, description, heatIndex, newLast24h], i) => ({
    ...template,
    id: seedId(2, 0x111 + i),
    title,
    description,
    createdAt: at(24 * (60 - i)),
    updatedAt: at(12 + i),
    sourceIds: [`src-catalogue-${i + 1}a`, `src-catalogue-${i + 1}b`],
    entities: [],
    keywords: [],
    metrics: { newLast24h, heatIndex, lastActivityAt: at(2 + i) },
  }));
  return { ...seed, monitors: [...seed.monitors, ...extra] };
}
