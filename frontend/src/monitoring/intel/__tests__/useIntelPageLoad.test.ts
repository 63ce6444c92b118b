// A tab's loads under quick changes: only the newest input asks, and only the newest answer lands.
import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { INTEL_DEBOUNCE_MS } from '../intelRules';
import { putFirst, useIntelPageLoad, type IntelPage } from '../useIntelPageLoad';
import { deferred } from '../../../foundation/__tests__/deferred';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('useIntelPageLoad', () => {
  it('drops a change superseded within the wait, and an older answer that arrives after a newer one', async () => {
    const answers = new Map<string, ReturnType<typeof deferred<IntelPage<string>>>>();
    const load = vi.fn((input: string) => {
      const answer = deferred<IntelPage<string>>();
      answers.set(input, answer);
      return answer.promise;
    });
    const { result, rerender } = renderHook(({ input }) => useIntelPageLoad(input, true, () => load(input)), {
      initialProps: { input: 'page 1' },
    });

    rerender({ input: 'page 2' });
    await act(() => vi.advanceTimersByTimeAsync(INTEL_DEBOUNCE_MS));
    expect(load.mock.calls.map(([input]) => input)).toEqual(['page 2']);

    rerender({ input: 'page 3' });
    await act(() => vi.advanceTimersByTimeAsync(INTEL_DEBOUNCE_MS));
    await act(async () => answers.get('page 3')!.resolve({ items: ['c'], total: 1 }));
    await act(async () => answers.get('page 2')!.resolve({ items: ['b'], total: 9 }));
    expect(result.current).toEqual({ items: ['c'], total: 1, loading: false, error: null, highlightId: null });
  });

  it('shows a failure with an empty list, and nothing at all while not ready', async () => {
    const { result, rerender } = renderHook(
      ({ ready }) => useIntelPageLoad('k', ready, () => Promise.reject(new Error('Service down'))),
      { initialProps: { ready: true } },
    );
    await act(() => vi.advanceTimersByTimeAsync(INTEL_DEBOUNCE_MS));
    expect(result.current).toMatchObject({ items: [], total: 0, loading: false, error: 'Service down' });

    rerender({ ready: false });
    expect(result.current).toMatchObject({ items: null, total: 0, loading: false, error: null });
  });

  it('keeps the held list when a refresh answers the same items', async () => {
    const { result, rerender } = renderHook(({ tick }) => useIntelPageLoad(String(tick), true, async () => ({ items: [{ id: 'x' }], total: 1 })), {
      initialProps: { tick: 0 },
    });
    await act(() => vi.advanceTimersByTimeAsync(INTEL_DEBOUNCE_MS));
    const held = result.current.items;
    rerender({ tick: 1 });
    await act(() => vi.advanceTimersByTimeAsync(INTEL_DEBOUNCE_MS));
    expect(result.current.items).toBe(held);
  });
});

describe('putFirst', () => {
  it.each([
    [{ items: [{ id: 'a' }, { id: 'b' }], total: 40 }, { id: 'z' }, ['z', 'a', 'b'], 40],
    [{ items: [{ id: 'a' }, { id: 'z' }], total: 1 }, { id: 'z' }, ['z', 'a'], 2],
    [{ items: [], total: 0 }, { id: 'z' }, ['z'], 1],
  ])('%j with %j', (page, first, ids, total) => {
    const next = putFirst(page, first);
    expect(next.items.map((item) => item.id)).toEqual(ids);
    expect(next.total).toBe(total);
  });
});
