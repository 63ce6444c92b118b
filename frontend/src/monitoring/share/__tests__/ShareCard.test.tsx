import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { EnglishTexts } from '../../../foundation/i18n/testTexts';
import { ShareAvatar } from '../ShareAvatar';
import { ShareCard } from '../ShareCard';
import { avatarGlyph, splitShareTime } from '../shareCardStyle';
import type { ShareCardModel } from '../shareModel';

afterEach(cleanup);

const base = { brand: 'Quorvel', footerTagline: 'Tagline', site: 'quorvel.app', kindLine: 'Notice', title: 'Headline' };

function draw(model: Partial<ShareCardModel>, width?: number, glyphOnly?: boolean) {
  const { container } = render(
    <EnglishTexts>
      <ShareCard model={{ kind: 'notification', ...base, ...model }} width={width} glyphOnly={glyphOnly} />
    </EnglishTexts>,
  );
  return container.querySelector('article') as HTMLElement;
}

const glyphs = (card: HTMLElement) => Array.from(card.querySelectorAll('[data-share-avatar="glyph"]')).map((a) => a.textContent);

describe('avatarGlyph', () => {
  it.each([
    ['', '?'],
    ['   ', '?'],
    [null, '?'],
    ['bob', 'B'],
    [' zed', 'Z'],
    ['éclair', 'é'],
    ['中文', '中'],
    ['𝒜lpha', '𝒜'],
    ['1st', '1'],
  ])('%j draws %j', (name, glyph) => {
    expect(avatarGlyph(name)).toBe(glyph);
  });
});

describe('splitShareTime', () => {
  it.each([
    ['2024/03/03 09:05', { date: '2024/03/03', clock: '09:05' }],
    ['  2024/03/03   09:05 PM ', { date: '2024/03/03', clock: '09:05 PM' }],
    ['—', { date: '—', clock: '' }],
    ['', { date: '', clock: '' }],
  ])('%j', (text, parts) => {
    expect(splitShareTime(text)).toEqual(parts);
  });
});

describe('ShareCard', () => {
  it.each([
    [undefined, 'narrow', '360px'],
    [519, 'narrow', '519px'],
    [520, 'wide', '520px'],
  ])('width %s draws the %s variant', (width, variant, cssWidth) => {
    const card = draw({ kind: 'developments', rows: [{ time: '2024/03/03 09:05', headline: 'H', sourceName: 'S', sources: [] }] }, width);
    expect(card.dataset.shareCard).toBe(variant);
    expect(card.style.width).toBe(cssWidth);
    expect(card.querySelector(`[data-share-rows="${variant}"]`)).not.toBeNull();
  });

  it('stacks three of five sources with "+2" and names the count', () => {
    const sources = ['ann', 'bo', 'cy', 'di', 'ed'].map((displayName) => ({ displayName }));
    const card = draw({ sources, sourceTotal: 5, time: '2024/03/03 09:05' }, 520);
    expect(glyphs(card)).toEqual(['A', 'B', 'C']);
    // Each disc after the first covers 0.28 of a 32 px one, rounded: 9 px.
    const discs = Array.from(card.querySelectorAll('[data-share-avatar]')).map((a) => (a.parentElement as HTMLElement).style.marginLeft);
    expect(discs).toEqual(['0px', '-9px', '-9px']);
    expect(screen.getByText('+2')).toHaveStyle({ marginLeft: '-9px' });
    expect(screen.getByText('ann · 5 sources')).toBeInTheDocument();
    expect(screen.getByText('2024/03/03 09:05')).toBeInTheDocument();
  });

  it.each([
    ['the evidence count instead of the time', 3, '3 related reports', '2024/03/03 09:05'],
    ['the time without evidence', 0, '2024/03/03 09:05', '3 related reports'],
  ])('a development card shows %s', (_, evidenceCount, shown, hidden) => {
    draw({ sources: [{ displayName: 'Solo' }], sourceTotal: 1, evidenceCount, time: '2024/03/03 09:05' });
    expect(screen.getByText('Solo')).toBeInTheDocument();
    expect(screen.getByText(shown)).toBeInTheDocument();
    expect(screen.queryByText(hidden)).toBeNull();
  });

  it('leaves out the sources, beat and trigger sections when the model has none', () => {
    draw({ sources: [], time: '2024/03/03 09:05', triggerExcerpt: '  ', beat: { time: 't', title: '' } });
    for (const label of ['Sources', 'Latest beat', 'Trigger', '2024/03/03 09:05']) expect(screen.queryByText(label)).toBeNull();
  });

  it('shows the beat and the trigger with its line breaks', () => {
    draw({ beat: { time: '2024/03/04 09:00', title: 'Second plant' }, triggerExcerpt: 'One\nTwo' });
    expect(screen.getByText('Latest beat')).toBeInTheDocument();
    expect(screen.getByText('Second plant')).toBeInTheDocument();
    expect(screen.getByText('Trigger')).toBeInTheDocument();
    expect(screen.getByText(/One\s+Two/)).toHaveStyle({ whiteSpace: 'pre-line' });
  });

  it('draws a wide row time as the date over the clock, and "—" on the date line alone', () => {
    const rows = [
      { time: '2024/03/03 09:05', headline: 'First', sourceName: 'S', sources: [{ displayName: 'S' }, { displayName: 'T' }] },
      { time: '—', headline: 'Second', sourceName: '—', sources: [] },
    ];
    const card = draw({ kind: 'developments', rows }, 520);
    const timeCells = Array.from(card.querySelectorAll('[data-share-rows] > div > div:first-child'));
    expect(timeCells.map((cell) => Array.from(cell.children).map((line) => line.textContent))).toEqual([['2024/03/03', '09:05'], ['—']]);
    // The first row's avatar and its stack of two, the second row's "?" for the nameless "—" row.
    expect(glyphs(card)).toEqual(['S', 'S', 'T', '—']);
  });

  it('draws a brief without paragraphs as kind line, title, topic and footer only', () => {
    const card = draw({ kind: 'brief', kindLine: 'Weekly brief', paragraphs: [], topic: 'Topic · Watch' });
    expect(Array.from(card.children).map((child) => child.textContent)).toEqual([
      'Weekly brief',
      'Headline',
      'Topic · Watch',
      'Quorvel · Taglinequorvel.app',
    ]);
  });
});

describe('ShareAvatar', () => {
  const avatar = (props: { avatarUrl?: string; glyphOnly?: boolean }) => (
    <ShareAvatar name="ada" size={28} avatarUrl={props.avatarUrl} glyphOnly={props.glyphOnly} />
  );

  it('draws the picture until it fails or while capturing, and tries a new address again', () => {
    const { container, rerender } = render(avatar({ avatarUrl: 'https://x/a.png' }));
    const picture = () => container.querySelector('img');
    expect(picture()).not.toBeNull();
    rerender(avatar({ avatarUrl: 'https://x/a.png', glyphOnly: true }));
    expect(picture()).toBeNull();
    expect(container.textContent).toBe('A');
    rerender(avatar({ avatarUrl: 'https://x/a.png' }));
    fireEvent.error(picture() as HTMLImageElement);
    expect(picture()).toBeNull();
    rerender(avatar({ avatarUrl: 'https://x/b.png' }));
    expect(picture()?.getAttribute('src')).toBe('https://x/b.png');
  });

  it.each([
    "javascript:alert('x')",
    ' JaVaScRiPt:alert(1)',
    'data:text/html,<script>alert(1)</script>',
    'file:///etc/passwd',
    'quorvel://localhost/index.html',
    '//elsewhere.example/a.png',
  ])('draws the initial instead of a picture from %j', (avatarUrl) => {
    const { container } = render(avatar({ avatarUrl }));
    expect(container.querySelector('img')).toBeNull();
    expect(container.textContent).toBe('A');
  });
});
