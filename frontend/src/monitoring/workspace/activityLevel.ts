// How busy a monitor looks on its spine.

export type ActivityLevel = 'storm' | 'rain' | 'land' | 'idle';

const count = (value: number | null | undefined) => (typeof value === 'number' && !Number.isNaN(value) ? value : 0);

export function activityLevel(heat: number | null | undefined, newCount: number | null | undefined, creating: boolean): ActivityLevel {
  if (creating) return 'idle';
  const h = count(heat);
  const n = count(newCount);
  if (n >= 8 || h >= 6) return 'storm';
  if (n >= 2 || h >= 3) return 'rain';
  if (n > 0 || h > 0) return 'land';
  return 'idle';
}

const SPINE_FALLBACK = '线';

/** The first character of the title once white space is gone, as a whole code point. */
export function spineGlyph(title: string): string {
  return Array.from(title.replace(/\s+/gu, ''))[0] ?? SPINE_FALLBACK;
}
