/**
 * An id as one percent-encoded path segment. The empty id, "." and ".." are refused: the browser
 * would resolve them into another endpoint and send it the user's token.
 */
export function idSegment(id: string): string {
  if (typeof id !== 'string' || id === '' || id === '.' || id === '..') {
    throw new Error(`Invalid id: ${JSON.stringify(id)}`);
  }
  return encodeURIComponent(id);
}
