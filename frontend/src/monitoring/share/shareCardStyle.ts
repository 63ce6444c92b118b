// The card's own colours, fonts and small text rules. The card never uses the page's style
// sheet, so the exported picture looks the same in every window.
import { translate } from '../../foundation/i18n/i18n';
import { avatarInitial } from '../../foundation/ui/Avatar';
import type { ShareSource } from './shareModel';

export const SHARE_CARD_STYLE = {
  paper: '#f3ead8',
  wood: '#3a2416',
  cream: '#f1e7cf',
  ink: '#2b1810',
  card: '#f7f0e2',
  muted: 'rgba(43,24,16,0.62)',
  width: 360,
  desktopWidth: 520,
} as const;

export const SHARE_LINE_COLOURS = {
  label: 'rgba(43,24,16,0.42)',
  site: 'rgba(58,36,22,0.4)',
  footerRule: 'rgba(58,36,22,0.18)',
  boxRule: 'rgba(58,36,22,0.28)',
  rowRule: 'rgba(58,36,22,0.1)',
  moreBorder: 'rgba(58,36,22,0.2)',
} as const;

export const SHARE_SERIF_FONT = '"Noto Serif SC", serif';
export const SHARE_SANS_FONT = '"Noto Sans SC", sans-serif';

export const SHARE_AVATAR_CAP = 3;
export const SHARE_ROW_AVATAR_CAP = 2;
/** Each avatar of a stack covers this share of the one before. */
export const SHARE_STACK_OVERLAP = 0.28;

/** The trimmed name's first whole character, a to z upper-cased; "?" for a blank name. */
export function avatarGlyph(name: string | null | undefined): string {
  return avatarInitial(name ?? '');
}

export function shareSourcesLine(sources: readonly ShareSource[], total: number): string {
  const name = sources[0]?.displayName.trim() || '—';
  return total <= 1 ? translate('share.sourcesOne', { name }) : translate('share.sourcesMany', { name, count: total });
}

export function splitShareTime(text: string): { date: string; clock: string } {
  const parts = text.trim().split(/\s+/);
  return parts.length >= 2 ? { date: parts[0], clock: parts.slice(1).join(' ') } : { date: text, clock: '' };
}
