// The creation flow driven by fake timers: the overlay's phases, leaving early, failures, the
// deadline, and an owner that goes away mid-poll.
import { act, cleanup, render, screen } from '@testing-library/react';
import { useEffect } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../../../foundation/api/apiEnvelope';
import { EnglishTexts } from '../../../foundation/i18n/testTexts';
import type { CreateStatus, Monitor } from '../../api/monitorRecords';
import { createMonitor, fetchCreateStatus } from '../../api/monitorsApi';
import { CREATE_DEADLINE_MS, CREATE_POLL_MS, LEAVE_EARLY_DELAY_MS } from '../createModel';
import { CreateProgressOverlay } from '../CreateProgressOverlay';
import { useCreateMonitorFlow, type CreateMonitorFlow } from '../useCreateMonitorFlow';

vi.mock('../../api/monitorsApi', () => ({ createMonitor: vi.fn(), fetchCreateStatus: vi.fn() }));

const created = vi.mocked(createMonitor);
const polled = vi.mocked(fetchCreateStatus);
const onCreated = vi.fn();
const onFailed = vi.fn();
let flow: CreateMonitorFlow;

function Owner() {
  const owned = useCreateMonitorFlow(onCreated, onFailed);
  useEffect(() => {
    flow = owned;
  });
  return <CreateProgressOverlay state={owned.state} onDismiss={owned.dismiss} onLeaveEarly={owned.leaveEarly} />;
}

function mount() {
  return render(<Owner />, { wrapper: EnglishTexts });
}

const monitor = (fields: Partial<Monitor> = {}) => ({ id: 'm1', title: 'Tidal power', createdAt: '', ...fields }) as Monitor;
const processing = (createStep?: string): CreateStatus => ({ createStatus: 'processing', createStep: createStep as CreateStatus['createStep'] });

const elapse = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));

async function startWith(topic = 'Tidal power') {
  await act(async () => flow.start(topic));
}

const marks = () => [...document.querySelectorAll('[data-phase]')].map((phase) => phase.getAttribute('data-mark'));
const viewLater = () => screen.queryByRole('button', { name: 'View later' });
const closeButton = () => screen.queryByRole('button', { name: 'Close' });

beforeEach(() => {
  vi.useFakeTimers();
  created.mockReset();
  polled.mockReset();
  onCreated.mockReset();
  onFailed.mockReset();
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('starting', () => {
  it('opens nothing for a topic of blanks', async () => {
    mount();
    await startWith('   ');
    expect(created).not.toHaveBeenCalled();
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('sends the trimmed topic and shows the plan phase while the answer lacks a step', async () => {
    created.mockResolvedValue(monitor());
    // The first status never comes: what shows is what the creation's answer (without a step) says.
    polled.mockReturnValue(new Promise(() => {}));
    mount();
    await startWith('  Tidal power ');
    expect(created).toHaveBeenCalledWith({ topic: 'Tidal power' });
    expect(polled).toHaveBeenCalledExactlyOnceWith('m1');
    expect(screen.getByRole('dialog', { name: 'Tidal power' })).toBeInTheDocument();
    expect(marks()).toEqual(['active', 'pending', 'pending']);
  });

  it('ignores a second start while the first one runs', async () => {
    created.mockReturnValue(new Promise(() => {}));
    mount();
    await startWith('Tidal power');
    await startWith('Wave power');
    expect(created).toHaveBeenCalledTimes(1);
    expect(screen.getByRole('dialog', { name: 'Tidal power' })).toBeInTheDocument();
  });

  it('fails, without polling, when the answer carries no id', async () => {
    created.mockResolvedValue({ title: 'Tidal power' } as Monitor);
    mount();
    await startWith();
    expect(polled).not.toHaveBeenCalled();
    expect(screen.getByRole('alert')).toHaveTextContent('Failed to create monitor');
    expect(onFailed).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['topic_not_meaningful', 'Please enter a meaningful monitor topic'],
    ['Monitor limit reached', 'Failed to create monitor'],
  ])('shows the refusal %j as %j', async (message, text) => {
    created.mockRejectedValue(new ApiError(message, 400));
    mount();
    await startWith();
    expect(screen.getByRole('alert')).toHaveTextContent(text);
    expect(closeButton()).not.toBeNull();
  });
});

describe('leaving early', () => {
  it.each([
    ['describe', 'after 8 s', false, true],
    ['sources', 'at once', true, true],
    [undefined, 'at once (baseline phase)', true, true],
    ['done', 'never', false, false],
  ])('with step %s is offered %s', async (step, _when, atOnce, later) => {
    created.mockResolvedValue(monitor({ createStep: 'understand' }));
    // "done" while still processing: the service has finished the steps but not yet the status.
    polled.mockResolvedValue(processing(step));
    mount();
    await startWith();
    expect(viewLater() !== null).toBe(atOnce);
    await elapse(LEAVE_EARLY_DELAY_MS);
    expect(viewLater() !== null).toBe(later);
  });

  it('places an absent step in the baseline phase', async () => {
    created.mockResolvedValue(monitor());
    polled.mockResolvedValue(processing(undefined));
    mount();
    await startWith();
    expect(marks()).toEqual(['complete', 'complete', 'active']);
  });

  it('stops polling, closes the overlay and hands over the monitor', async () => {
    created.mockResolvedValue(monitor());
    polled.mockResolvedValue(processing('sources'));
    mount();
    await startWith();
    await act(async () => viewLater()!.click());
    expect(onCreated).toHaveBeenCalledWith('m1');
    expect(screen.queryByRole('dialog')).toBeNull();
    await elapse(CREATE_POLL_MS * 3);
    expect(polled).toHaveBeenCalledTimes(1);
    expect(vi.getTimerCount()).toBe(0);
  });
});

describe('following the pipeline', () => {
  it('closes and reports the monitor once it is ready', async () => {
    created.mockResolvedValue(monitor());
    polled.mockResolvedValueOnce(processing('describe')).mockResolvedValueOnce({ createStatus: 'ready', createStep: 'done' });
    mount();
    await startWith();
    expect(onCreated).not.toHaveBeenCalled();
    await elapse(CREATE_POLL_MS);
    expect(polled).toHaveBeenCalledWith('m1');
    expect(onCreated).toHaveBeenCalledWith('m1');
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('fails with the service error of a failed pipeline', async () => {
    created.mockResolvedValue(monitor());
    polled.mockResolvedValue({ createStatus: 'failed', createStep: 'sources', createError: 'topic_not_meaningful' });
    mount();
    await startWith();
    expect(screen.getByRole('alert')).toHaveTextContent('Please enter a meaningful monitor topic');
    expect(onFailed).toHaveBeenCalledTimes(1);
  });

  it('fails as a whole when the third poll fails, with no phase active or complete', async () => {
    created.mockResolvedValue(monitor());
    polled
      .mockResolvedValueOnce(processing('sources'))
      .mockResolvedValueOnce(processing('embedding'))
      .mockRejectedValueOnce(new ApiError('Bad gateway', 502));
    mount();
    await startWith();
    await elapse(CREATE_POLL_MS * 2);
    expect(polled).toHaveBeenCalledTimes(3);
    expect(screen.getByRole('alert')).toHaveTextContent('Failed to create monitor');
    expect(marks()).toEqual(['pending', 'pending', 'pending']);
    expect(closeButton()).not.toBeNull();
    expect(viewLater()).toBeNull();
    await elapse(CREATE_POLL_MS * 2);
    expect(polled).toHaveBeenCalledTimes(3);
  });

  it('gives up 45 minutes after the monitor was created', async () => {
    created.mockResolvedValue(monitor());
    polled.mockResolvedValue(processing('backfill'));
    mount();
    await startWith();
    await elapse(CREATE_DEADLINE_MS - CREATE_POLL_MS);
    expect(onFailed).not.toHaveBeenCalled();
    await elapse(CREATE_POLL_MS);
    expect(onFailed).toHaveBeenCalledTimes(1);
    expect(polled).toHaveBeenCalledTimes(CREATE_DEADLINE_MS / CREATE_POLL_MS);
    expect(screen.getByRole('alert')).toHaveTextContent('Failed to create monitor');
  });

  it('ends at once when its owner unmounts mid-poll, leaving no timer and calling nothing', async () => {
    created.mockResolvedValue(monitor());
    polled.mockResolvedValue(processing('saving'));
    const view = mount();
    await startWith();
    await elapse(CREATE_POLL_MS);
    view.unmount();
    await act(async () => {});
    expect(vi.getTimerCount()).toBe(0);
    await elapse(CREATE_POLL_MS * 5);
    expect(polled).toHaveBeenCalledTimes(2);
    expect(onCreated).not.toHaveBeenCalled();
    expect(onFailed).not.toHaveBeenCalled();
  });
});

describe('dismiss', () => {
  it('does nothing while polling and resets to idle after a failure', async () => {
    created.mockResolvedValue(monitor());
    polled.mockResolvedValueOnce(processing('sources')).mockRejectedValueOnce(new Error('offline'));
    mount();
    await startWith();
    await act(async () => flow.dismiss());
    expect(screen.getByRole('dialog')).toBeInTheDocument();
    await elapse(CREATE_POLL_MS);
    await act(async () => closeButton()!.click());
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(flow.state).toMatchObject({ open: false, createStatus: 'idle', error: null });
  });
});
