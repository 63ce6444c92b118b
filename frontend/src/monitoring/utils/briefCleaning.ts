// The weekly brief's text made plain: what both the overview and the share card show.

const CITATION = /\[\[[0-9a-fA-F]{24}\]\]/g;
const ISO_DATE_TIME =
  /(\d{4}-\d{2}-\d{2})T(\d{2}):(\d{2})(?::\d{2}(?:\.\d+)?)?(?:Z|[+-]\d{2}:?\d{2}|[ \t]+UTC)?/g;

/** The brief's text without citation markers, with short times and tidy spacing. */
export function cleanBriefText(text: string): string {
  return text
    .replace(CITATION, '')
    .replace(ISO_DATE_TIME, '$1 $2:$3')
    .replace(/[ \t]{2,}/g, ' ')
    .replace(/\s+([,.;:，。；])/g, '$1')
    .replace(/[^\S\n]+$/gm, '')
    .trim();
}
