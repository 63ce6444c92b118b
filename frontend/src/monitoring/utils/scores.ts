// Relevance scores (0..1) as the whole percentages the settings and evidence views show.

/** The score as a whole percent, 0..100; 0 for a missing or non-finite score. */
export function scoreToPercent(score: unknown): number {
  if (typeof score !== 'number' || !Number.isFinite(score)) return 0;
  return Math.min(100, Math.max(0, Math.round(score * 100)));
}

/** A percent back to a score, 0..1, through the whole percent; 0 for a non-finite percent. */
export function percentToScore(percent: unknown): number {
  if (typeof percent !== 'number' || !Number.isFinite(percent)) return 0;
  return Math.min(1, Math.max(0, Math.round(percent) / 100));
}
