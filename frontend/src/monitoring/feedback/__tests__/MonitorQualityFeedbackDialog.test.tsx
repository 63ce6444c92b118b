// The feedback form's rules, what it sends, and what the user sees after sending.
import { act, cleanup, fireEvent, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { MemoryRouter } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../../../foundation/api/apiEnvelope';
import { deferred } from '../../../foundation/__tests__/deferred';
import { useToastStore } from '../../../foundation/ui/toastStore';
import { renderWithTexts } from '../../../foundation/ui/__tests__/renderWithTexts';
import { submitMonitorQualityFeedback } from '../../api/monitorsApi';
import type { FeedbackCategory, FeedbackInit } from '../feedbackRules';
import { useKeptFeedbackStore } from '../keptFeedbackStore';
import { MonitorQualityFeedbackDialog } from '../MonitorQualityFeedbackDialog';
import { expectBusy } from '../../../foundation/ui/__tests__/expectBusy';

vi.mock('../../api/monitorsApi', () => ({ submitMonitorQualityFeedback: vi.fn() }));
const submit = vi.mocked(submitMonitorQualityFeedback);

const ITEM_INIT: FeedbackInit = {
  monitorId: 'm/1',
  subjectType: 'feed_item',
  sourceSurface: 'timeline_evidence',
  feedItemId: 'f1',
  recentHours: 168,
};

const CATEGORY_LABELS: Record<FeedbackCategory, string> = {
  false_positive: 'False match / noise',
  false_negative: 'Missed important update',
  intent_mismatch: 'Wrong monitor intent',
  source_issue: 'Source issue',
  source_request: 'Source request',
  brief_quality: 'Brief / intel issue',
  notification_noise: 'Too many alerts',
  other: 'Other',
};

function dialogAt(open: boolean, init: FeedbackInit, onClose: () => void) {
  return (
    <MemoryRouter>
      <MonitorQualityFeedbackDialog open={open} init={init} onClose={onClose} />
    </MemoryRouter>
  );
}

function renderDialog(init: FeedbackInit = ITEM_INIT, onClose = vi.fn()) {
  renderWithTexts(dialogAt(true, init, onClose));
  return onClose;
}

/** The dialog with a way to close it and open it again for another item. */
function renderReopenable(init: FeedbackInit, onClose = vi.fn()) {
  const { rerender } = renderWithTexts(dialogAt(true, init, onClose));
  const reopen = (next: FeedbackInit) => {
    rerender(dialogAt(false, init, onClose));
    rerender(dialogAt(true, next, onClose));
  };
  return { onClose, reopen };
}

beforeEach(() => {
  submit.mockReset();
  submit.mockResolvedValue({ duplicate: false });
  useToastStore.setState({ visible: false, message: '' });
  useKeptFeedbackStore.setState({ kept: {} });
});

afterEach(() => {
  cleanup();
  vi.clearAllMocks();
});

describe('form rules', () => {
  it.each<[string, FeedbackCategory, string, 'refused' | { body?: string }]>([
    ['a required text of 9 characters after trimming', 'intent_mismatch', '   123456789   ', 'refused'],
    ['a required text of exactly 10 characters', 'intent_mismatch', ' 1234567890 ', { body: '1234567890' }],
    ['a required text left empty', 'source_request', '', 'refused'],
    ['a missed update with 10 characters', 'false_negative', 'ten chars!', { body: 'ten chars!' }],
    ['an optional text left empty', 'false_positive', '', {}],
    ['an optional text of blanks only', 'other', '    ', {}],
    ['an optional short text', 'brief_quality', 'meh', { body: 'meh' }],
  ])('%s', async (_case, category, text, expected) => {
    const user = userEvent.setup();
    renderDialog();
    await user.click(screen.getByRole('button', { name: CATEGORY_LABELS[category] }));
    if (text) await user.type(screen.getByRole('textbox'), text);
    await user.click(screen.getByRole('button', { name: 'Submit feedback' }));

    if (expected === 'refused') {
      expect(await screen.findByRole('alert')).toHaveTextContent('Please add a few words (at least 10 characters).');
      expect(submit).not.toHaveBeenCalled();
      return;
    }
    await waitFor(() => expect(submit).toHaveBeenCalledTimes(1));
    const sent = submit.mock.calls[0][0] as Record<string, unknown>;
    expect(sent).toMatchObject({ ...ITEM_INIT, category, platform: 'web', appVersion: 'web' });
    expect(typeof sent.locale).toBe('string');
    expect(typeof sent.timeZone).toBe('string');
    if (expected.body === undefined) expect(sent).not.toHaveProperty('body');
    else expect(sent.body).toBe(expected.body);
  });

  it('takes at most 2000 characters', async () => {
    const user = userEvent.setup();
    renderDialog();
    const area = screen.getByRole('textbox');
    await user.click(area);
    await user.paste('x'.repeat(2100));
    expect((area as HTMLTextAreaElement).value).toHaveLength(2000);
  });

  it('never cuts a character in half at 2000', () => {
    renderDialog();
    const area = screen.getByRole('textbox');
    fireEvent.change(area, { target: { value: `${'x'.repeat(1999)}\u{1F600}tail` } });
    expect(area).toHaveValue('x'.repeat(1999));
  });

  it.each([
    [0.45, 'false_positive', '45%'],
    [0.456, 'false_positive', '46%'],
    [0.449, 'false_positive', null],
    [0.9, 'source_issue', null],
    [undefined, 'false_positive', null],
  ] as const)('relevance %s with %s shows the threshold hint %s', (score, category, percent) => {
    renderDialog({ ...ITEM_INIT, relevanceScore: score, defaultCategory: category });
    const hint = screen.queryByText(/relevance\. Raising the threshold/);
    if (percent === null) {
      expect(hint).toBeNull();
    } else {
      expect(hint).toHaveTextContent(`This item scored ${percent} relevance`);
      expect(screen.getByRole('link', { name: /Open monitor settings/ })).toHaveAttribute('href', '/app/monitors/m%2F1/settings');
    }
  });

  it('drops the hint once another category is chosen', async () => {
    const user = userEvent.setup();
    renderDialog({ ...ITEM_INIT, relevanceScore: 0.8 });
    expect(screen.getByText(/scored 80% relevance/)).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: 'Other' }));
    expect(screen.queryByText(/scored 80% relevance/)).toBeNull();
  });
});

describe('sending', () => {
  it('opens a source request with its own texts and sends both the preset and the chosen category', async () => {
    const user = userEvent.setup();
    const init: FeedbackInit = {
      monitorId: 'm1',
      subjectType: 'monitor_overall',
      sourceSurface: 'monitor_intel',
      recentHours: 2160,
      defaultCategory: 'source_request',
    };
    const onClose = renderDialog(init);
    expect(screen.getByRole('heading', { name: 'Which sources should we watch?' })).toBeInTheDocument();
    expect(screen.getByRole('textbox')).toHaveAttribute('placeholder', expect.stringContaining('RSS'));
    await user.type(screen.getByRole('textbox'), 'https://example.com/feed');
    await user.click(screen.getByRole('button', { name: 'Submit feedback' }));
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(submit.mock.calls[0][0]).toMatchObject({ defaultCategory: 'source_request', category: 'source_request' });
    expect(useToastStore.getState().message).toBe('Got your source request. We will handle it manually and email you the result.');
  });

  it.each<[FeedbackCategory, boolean, string]>([
    ['false_positive', false, 'Got it. We’ll use this to improve matching and sources. Thank you.'],
    ['false_positive', true, 'We already have this feedback on file.'],
    ['source_request', true, 'We already have this feedback on file.'],
  ])('%s answered duplicate=%s closes with "%s"', async (category, duplicate, message) => {
    const user = userEvent.setup();
    submit.mockResolvedValue({ duplicate });
    const onClose = renderDialog({ ...ITEM_INIT, defaultCategory: category });
    if (category === 'source_request') await user.type(screen.getByRole('textbox'), 'rss.example.com/x');
    await user.click(screen.getByRole('button', { name: 'Submit feedback' }));
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(useToastStore.getState()).toMatchObject({ visible: true, type: 'success', message });
  });

  it.each([
    [new ApiError('Too many reports today', 429), 'Too many reports today'],
    [new Error('socket hang up'), 'Could not submit feedback'],
  ])('stays open with the text after %s', async (failure, shown) => {
    const user = userEvent.setup();
    submit.mockRejectedValue(failure);
    const onClose = renderDialog();
    await user.type(screen.getByRole('textbox'), 'keeps this');
    await user.click(screen.getByRole('button', { name: 'Submit feedback' }));
    expect(await screen.findByRole('alert')).toHaveTextContent(shown);
    expect(onClose).not.toHaveBeenCalled();
    expect(screen.getByRole('textbox')).toHaveValue('keeps this');
    expect(screen.getByRole('button', { name: 'Submit feedback' })).toBeEnabled();
  });

  it.each([
    ['answers', (send: ReturnType<typeof deferred<{ duplicate: boolean }>>) => send.resolve({ duplicate: false })],
    ['fails', (send: ReturnType<typeof deferred<{ duplicate: boolean }>>) => send.reject(new ApiError('Too many reports today', 429))],
  ])('a send that %s after the dialog was opened for another item leaves the new form alone', async (_case, settle) => {
    const user = userEvent.setup();
    const first = deferred<{ duplicate: boolean }>();
    const second = deferred<{ duplicate: boolean }>();
    submit.mockReturnValueOnce(first.promise).mockReturnValueOnce(second.promise);
    const { onClose, reopen } = renderReopenable(ITEM_INIT);
    await user.type(screen.getByRole('textbox'), 'first report');
    await user.click(screen.getByRole('button', { name: 'Submit feedback' }));

    reopen({ ...ITEM_INIT, feedItemId: 'f2' });
    onClose.mockClear();
    await user.type(screen.getByRole('textbox'), 'second report');
    await user.click(screen.getByRole('button', { name: 'Submit feedback' }));
    await act(async () => settle(first));

    expect(onClose).not.toHaveBeenCalled();
    expect(screen.queryByRole('alert')).toBeNull();
    expect(screen.getByRole('textbox')).toHaveValue('second report');
    expectBusy(screen.getByRole('button', { name: 'Submitting…' }));
    await act(async () => second.resolve({ duplicate: false }));
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(submit.mock.calls.map(([sent]) => (sent as FeedbackInit).feedItemId)).toEqual(['f1', 'f2']);
  });
});
