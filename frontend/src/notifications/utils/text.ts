/** A value as text: strings as they are, anything else (missing, null, numbers) as "". */
export function textOf(value: unknown): string {
  return typeof value === 'string' ? value : '';
}
