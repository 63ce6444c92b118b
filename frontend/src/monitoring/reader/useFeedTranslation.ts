// An item's title and summary in the reader's language, on demand. Every switch to the
// translation asks the service again; a failure leaves the original text in place.
import { useCallback, useEffect, useRef, useState } from 'react';
import { fetchFeedItemTranslation } from '../api/monitorsApi';

export interface FeedTranslationState {
  showTranslation: boolean;
  translating: boolean;
  toggleTranslation: () => void;
  resolveTitle: (text: string) => string;
  resolveSummary: (text: string) => string;
}

interface Translated {
  itemId: string | null;
  shown: boolean;
  title: string;
  summary: string;
  translating: boolean;
}

const cleared = (itemId: string | null): Translated => ({ itemId, shown: false, title: '', summary: '', translating: false });

const text = (value: unknown) => (typeof value === 'string' ? value : '');

export function useFeedTranslation(feedItemId: string | null | undefined): FeedTranslationState {
  const itemId = feedItemId || null;
  const [state, setState] = useState<Translated>(() => cleared(itemId));
  // The item the view shows now: an answer for any other item is dropped.
  const currentItem = useRef(itemId);
  currentItem.current = itemId;
  const request = useRef(0);

  // Held state of another item reads as cleared, so a new item never shows the old translation.
  const current = state.itemId === itemId ? state : cleared(itemId);

  useEffect(() => {
    request.current += 1;
    setState(cleared(itemId));
  }, [itemId]);

  const toggleTranslation = useCallback(() => {
    if (!itemId) return;
    if (current.shown) {
      request.current += 1;
      setState({ ...current, shown: false, translating: false });
      return;
    }
    const ticket = ++request.current;
    setState({ ...current, translating: true });
    const settle = (patch: Partial<Translated>) => {
      if (request.current !== ticket || currentItem.current !== itemId) return;
      setState((prev) => (prev.itemId === itemId ? { ...prev, ...patch, translating: false } : prev));
    };
    fetchFeedItemTranslation(itemId).then(
      (answer) => settle({ shown: true, title: text(answer?.title), summary: text(answer?.summary) }),
      () => settle({}),
    );
  }, [itemId, current]);

  const resolve = (translated: string) => (original: string) =>
    current.shown && translated.trim() !== '' ? translated : original;

  return {
    showTranslation: current.shown,
    translating: current.translating,
    toggleTranslation,
    resolveTitle: resolve(current.title),
    resolveSummary: resolve(current.summary),
  };
}
