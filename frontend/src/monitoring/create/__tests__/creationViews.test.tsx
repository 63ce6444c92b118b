// The topic line and the small creation notices.
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { createRef } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { EnglishTexts } from '../../../foundation/i18n/testTexts';
import { CreateTopicInput } from '../CreateTopicInput';
import { CreateHints, CreationStatusLine } from '../CreationNotices';

afterEach(cleanup);

const renderEn = (ui: React.ReactElement) => render(ui, { wrapper: EnglishTexts });

describe('CreateTopicInput', () => {
  it.each([
    [false, {}, 'Create', false],
    [true, {}, 'Backfilling historical baseline…', true],
    [true, { submitLabel: 'Track it' }, 'Track it', true],
  ])('creating %s with %o shows %s (busy %s)', (creating, extra, label, busy) => {
    renderEn(<CreateTopicInput topicDraft="" setTopicDraft={() => {}} onSubmit={() => {}} creating={creating} {...extra} />);
    const button = screen.getByRole('button', { name: label });
    // Busy, not disabled: the keyboard stays on it.
    expect(button).toBeEnabled();
    expect(button.getAttribute('aria-busy') === 'true').toBe(busy);
  });

  it('passes every edit on and submits the form', () => {
    const setTopicDraft = vi.fn();
    const onSubmit = vi.fn((event: React.FormEvent) => event.preventDefault());
    renderEn(<CreateTopicInput topicDraft="Wind" setTopicDraft={setTopicDraft} onSubmit={onSubmit} creating={false} placeholder="Name a topic" />);
    const input = screen.getByPlaceholderText('Name a topic');
    fireEvent.change(input, { target: { value: 'Wind power' } });
    expect(setTopicDraft).toHaveBeenCalledWith('Wind power');
    fireEvent.submit(input);
    expect(onSubmit).toHaveBeenCalledTimes(1);
  });

  it('focuses its input on mount only in the hero variant, and hands it to a caller\'s ref', () => {
    const hero = createRef<HTMLInputElement>();
    renderEn(<CreateTopicInput variant="hero" inputRef={hero} topicDraft="" setTopicDraft={() => {}} onSubmit={() => {}} creating={false} />);
    expect(document.activeElement).toBe(hero.current);
    cleanup();
    const plain = createRef<HTMLInputElement>();
    renderEn(<CreateTopicInput inputRef={plain} topicDraft="" setTopicDraft={() => {}} onSubmit={() => {}} creating={false} />);
    expect(plain.current).toBeInstanceOf(HTMLInputElement);
    expect(document.activeElement).not.toBe(plain.current);
  });

  it('focuses its own input in the hero variant without a ref', () => {
    renderEn(<CreateTopicInput variant="hero" topicDraft="" setTopicDraft={() => {}} onSubmit={() => {}} creating={false} />);
    expect(screen.getByRole('textbox', { name: 'Topic to monitor…' })).toHaveFocus();
  });
});

describe('CreationStatusLine', () => {
  it.each([
    ['processing', 'sources', 'Matching sources'],
    ['processing', 'done', 'Matching sources and backfilling a historical baseline.'],
    ['processing', undefined, 'Matching sources and backfilling a historical baseline.'],
  ])('%s at %s reads %s', (status, step, text) => {
    renderEn(<CreationStatusLine createStatus={status} createStep={step} />);
    expect(screen.getByRole('status')).toHaveTextContent(text);
  });

  it('draws nothing once the monitor is ready', () => {
    const { container } = renderEn(<CreationStatusLine createStatus="ready" createStep="sources" />);
    expect(container).toBeEmptyDOMElement();
  });
});

describe('CreateHints', () => {
  it('shows the known hints in their order and skips the others', () => {
    renderEn(<CreateHints hints={['sources_from_search_only', 'brand_new', 'topic_may_be_narrow']} />);
    const lines = screen.getAllByText(/sources|source pool/);
    expect(lines.map((line) => line.textContent?.slice(0, 20))).toEqual(['No matching sources ', 'Our source pool has ']);
  });

  it.each([[undefined], [[]], [['brand_new']]])('draws nothing for %j', (hints) => {
    const { container } = renderEn(<CreateHints hints={hints} />);
    expect(container).toBeEmptyDOMElement();
  });
});
