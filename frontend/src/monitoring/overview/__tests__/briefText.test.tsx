import { cleanup, render } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { cleanBriefText } from '../../utils/briefCleaning';
import { briefWindowLabel } from '../briefText';
import { renderBriefParagraph } from '../renderBriefParagraph';

afterEach(cleanup);

const t = (key: string, values?: Record<string, unknown>) =>
  key === 'monitors.situationWindowRolling' ? `Rolling ${values?.hours}h (~${values?.days}d)` : key;

describe('briefWindowLabel', () => {
  it.each([
    [{ periodKey: 'w:168h:x' }, 'Rolling 168h (~7d)'],
    [{ periodKey: 'w:168h' }, 'Rolling 168h (~7d)'],
    [{ periodKey: 'abc36h' }, 'Rolling 36h (~2d)'],
    [{ periodKey: '', windowLabel: 'rolling_hours:12' }, 'Rolling 12h (~1d)'],
    [{ periodKey: ' w:60h ' }, 'Rolling 60h (~3d)'],
    [{ periodKey: 'rolling', windowLabel: 'weekly' }, 'monitors.situationWindowLabel'],
    [{ periodKey: 'w:0h' }, 'monitors.situationWindowLabel'],
    [{ windowLabel: 'rolling_hours:12x' }, 'monitors.situationWindowLabel'],
    [null, 'monitors.situationWindowLabel'],
  ])('%j reads %s', (meta, label) => {
    expect(briefWindowLabel(t, meta)).toBe(label);
  });
});

describe('cleanBriefText', () => {
  it.each([
    [
      'Rates rose  on 2024-05-01T08:30:00Z ,after **talks** [[0123456789abcdefABCDEF01]].',
      'Rates rose on 2024-05-01 08:30,after **talks**.',
    ],
    ['At 2024-05-01T08:30+08:00 and 2024-05-02T09:15:07.123-0500 and 2024-05-03T10:00 UTC', 'At 2024-05-01 08:30 and 2024-05-02 09:15 and 2024-05-03 10:00'],
    ['Tab\t\tgap ； and 。 end   \nnext line  ', 'Tab gap； and。 end\nnext line'],
    // Markers of another length are text, not citations.
    ['keep [[abc]] here', 'keep [[abc]] here'],
    ['a lone ** stays', 'a lone ** stays'],
  ])('%j becomes %j', (text, cleaned) => {
    expect(cleanBriefText(text)).toBe(cleaned);
  });
});

describe('renderBriefParagraph', () => {
  it('draws bold runs as elements and leaves markup in the text as text', () => {
    const { container } = render(renderBriefParagraph('Talks **resumed** after <b>pressure</b> [[0123456789abcdef01234567]].', 0));
    const paragraph = container.querySelector('p')!;
    expect(paragraph.textContent).toBe('Talks resumed after <b>pressure</b>.');
    expect([...paragraph.querySelectorAll('strong')].map((node) => node.textContent)).toEqual(['resumed']);
    expect(paragraph.querySelector('b')).toBeNull();
  });

  it.each([
    ['one ** alone', 'one ** alone'],
    ['**a*b** stays', '**a*b** stays'],
  ])('keeps %j as plain text', (text, shown) => {
    const { container } = render(renderBriefParagraph(text, 0));
    expect(container.querySelector('strong')).toBeNull();
    expect(container.textContent).toBe(shown);
  });
});
