import { cleanup, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { Button } from '../Button';
import { mergeClassNames, mergeEachOnce } from '../mergeClassNames';

afterEach(cleanup);

describe('mergeClassNames', () => {
  it.each([
    [['px-3 py-1.5', 'px-5'], 'py-1.5 px-5'],
    [['bg-vel-surface/80', 'bg-vel-danger'], 'bg-vel-danger'],
    [['text-vel-muted text-xs', 'text-vel-text'], 'text-xs text-vel-text'],
    [['text-xs', 'text-sm'], 'text-sm'],
    [['enabled:hover:brightness-105', 'enabled:hover:brightness-100'], 'enabled:hover:brightness-100'],
    [['tex-leather', false, null, undefined, ['font-semibold', { 'opacity-40': true, hidden: false }]], 'tex-leather font-semibold opacity-40'],
  ])('%j gives %j', (inputs, expected) => {
    expect(mergeClassNames(...inputs)).toBe(expected);
  });

  it('merges each look of a set as mergeClassNames would, once', () => {
    const look = mergeEachOnce({ plain: ['px-3 py-1.5', 'px-5'], marked: [['text-xs', { 'text-sm': true }]] });
    expect(look('plain')).toBe('py-1.5 px-5');
    expect(look('marked')).toBe('text-sm');
    expect(look('plain')).toBe(look('plain'));
  });

  it("lets a caller's class override the component's own", () => {
    render(
      <Button variant="primary" size="md" className="px-8 text-base">
        Go
      </Button>,
    );
    const classes = screen.getByRole('button', { name: 'Go' }).className.split(' ');
    expect(classes).toContain('px-8');
    expect(classes).not.toContain('px-4');
    expect(classes).toContain('text-base');
    expect(classes).not.toContain('text-sm');
    expect(classes).toContain('tex-leather');
  });
});
