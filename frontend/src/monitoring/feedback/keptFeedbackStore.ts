// Reports the service refused after their dialog was closed. The user is told by a toast, and what
// they wrote waits here for the next opening of the dialog on the same subject, by the same user;
// a report about anything else starts empty.
import { create } from 'zustand';
import { useSessionStore } from '../../foundation/session/useSessionStore';
import type { FeedbackCategory, FeedbackInit } from './feedbackRules';

export interface KeptFeedback {
  category: FeedbackCategory;
  text: string;
}

export interface KeptFeedbackState {
  /** By `feedbackSubjectKey`. */
  kept: Readonly<Record<string, KeptFeedback>>;
  keep: (key: string, report: KeptFeedback) => void;
  drop: (key: string) => void;
}

export const useKeptFeedbackStore = create<KeptFeedbackState>()((set) => ({
  kept: {},
  keep: (key, report) => set((state) => ({ kept: { ...state.kept, [key]: report } })),
  drop: (key) =>
    set((state) => {
      if (!(key in state.kept)) return state;
      const { [key]: _dropped, ...rest } = state.kept;
      return { kept: rest };
    }),
}));

/**
 * What a report is about, for the signed-in user: the monitor, the kind of subject and its ids.
 * Where it was started from and its window are not part of it.
 */
export function feedbackSubjectKey(init: FeedbackInit): string {
  return JSON.stringify([
    useSessionStore.getState().user?.id ?? null,
    init.monitorId,
    init.subjectType,
    init.notificationId ?? null,
    init.feedItemId ?? null,
  ]);
}
