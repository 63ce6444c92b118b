// Query texts for the monitor endpoints.

export type QueryValue = string | number | boolean | null | undefined;

/**
 * "?" and the params as form-encoded name=value pairs in their given order; null and absent
 * values are left out, and with nothing left the answer is the empty text.
 */
export function buildQueryString(params: Readonly<Record<string, QueryValue>> = {}): string {
  const search = new URLSearchParams();
  for (const [name, value] of Object.entries(params)) {
    if (value !== null && value !== undefined) search.append(name, String(value));
  }
  const text = search.toString();
  return text ? `?${text}` : '';
}

/** A query to append to a path: the empty text stays empty, any other text starts with "?". */
export function asQuery(query: string): string {
  if (!query) return '';
  return query.startsWith('?') ? query : `?${query}`;
}
