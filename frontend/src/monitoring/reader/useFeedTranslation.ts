// An item's title and summary in the reader's language, on demand. Every switch to the
// translation asks the service again; a failure leaves the original text in place. An answer is
// used only for the item and the request it was asked for.
import { useState } from 'react';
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
  /** Counts the requests; an answer for an older one is dropped. */
  request: number;
  shown: boolean;
  title: string;
  summary: string;
  translating: boolean;
}

const text = (value: unknown) => (typeof value === 'string' ? value : '');

export function useFeedTranslation(feedItemId: string | null | undefined): FeedTranslationState {
  const itemId = feedItemId || null;
  const [state, setState] = useState<Translated>({ itemId, request: 0, shown: false, title: '', summary: '', translating: false });

  if (state.itemId !== itemId) {
    setState({ itemId, request: state.request + 1, shown: false, title: '', summary: '', translating: false });
  }

  const toggleTranslation = () => {
    if (!itemId) return;
    const request = state.request + 1;
    if (state.shown) {
      setState({ ...state, request, shown: false, translating: false });
      return;
    }
    setState({ ...state, request, translating: true });
    const settle = (patch: Partial<Translated>) =>
      setState((prev) =>
        prev.itemId === itemId && prev.request === request ? { ...prev, ...patch, translating: false } : prev,
      );
    fetchFeedItemTranslation(itemId).then(
      (answer) => settle({ shown: true, title: text(answer?.title), summary: text(answer?.summary) }),
      () => settle({}),
    );
  };

  const resolve = (translated: string) => (original: string) =>
    state.shown && translated.trim() !== '' ? translated : original;

  return {
    showTranslation: state.shown,
    translating: state.translating,
    toggleTranslation,
    resolveTitle: resolve(state.title),
    resolveSummary: resolve(state.summary),
  };
}
