// A monitor's entities and keywords as one list of tags.

export const MAX_ENTITY_TAGS = 8;
export const MAX_KEYWORD_TAGS = 5;

export interface MonitorTag {
  key: string;
  label: string;
  kind: 'entity' | 'keyword';
}

/** Trimmed, without blanks and without repeats (case-insensitive, across both kinds). */
export function buildMonitorTags(entities: unknown, keywords: unknown): MonitorTag[] {
  const seen = new Set<string>();
  const take = (values: unknown, kind: MonitorTag['kind'], limit: number): MonitorTag[] => {
    const tags: MonitorTag[] = [];
    for (const value of Array.isArray(values) ? values : []) {
      if (tags.length >= limit) break;
      const label = typeof value === 'string' ? value.trim() : '';
      const folded = label.toLowerCase();
      if (!label || seen.has(folded)) continue;
      seen.add(folded);
      tags.push({ key: `${kind}-${label}`, label, kind });
    }
    return tags;
  };
  return [...take(entities, 'entity', MAX_ENTITY_TAGS), ...take(keywords, 'keyword', MAX_KEYWORD_TAGS)];
}
