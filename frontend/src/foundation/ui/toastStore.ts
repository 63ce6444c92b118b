import { create } from 'zustand';

export type ToastType = 'success' | 'error' | 'info' | 'warning';

export const DEFAULT_TOAST_DURATION = 2800;

export interface ToastState {
  visible: boolean;
  message: string;
  type: ToastType;
  /** Milliseconds until the toast hides itself. */
  duration: number;
  show: (message: string, type?: ToastType, duration?: number) => void;
  hide: () => void;
  success: (message: string, duration?: number) => void;
  error: (message: string, duration?: number) => void;
  info: (message: string, duration?: number) => void;
  warning: (message: string, duration?: number) => void;
}

/**
 * One toast at a time: a new one replaces the one on screen. A toast's life starts when it is
 * raised, not when a view draws it, so one raised where no toaster is drawn never shows later
 * somewhere else. The timer restarts only when the toast appears or its text or duration changes;
 * showing the same text again while it is up does not keep it longer.
 */
export const useToastStore = create<ToastState>()((set, get) => {
  let hideTimer: ReturnType<typeof setTimeout> | undefined;
  const hide = () => {
    clearTimeout(hideTimer);
    hideTimer = undefined;
    set({ visible: false });
  };
  const show = (message: string, type: ToastType = 'info', duration = DEFAULT_TOAST_DURATION) => {
    const shown = get();
    const sameToast = shown.visible && shown.message === message && shown.duration === duration;
    set({ visible: true, message, type, duration });
    if (sameToast && hideTimer !== undefined) return;
    clearTimeout(hideTimer);
    hideTimer = setTimeout(hide, duration);
  };
  return {
    visible: false,
    message: '',
    type: 'info',
    duration: DEFAULT_TOAST_DURATION,
    show,
    hide,
    success: (message, duration) => show(message, 'success', duration),
    error: (message, duration) => show(message, 'error', duration),
    info: (message, duration) => show(message, 'info', duration),
    warning: (message, duration) => show(message, 'warning', duration),
  };
});

/** The toast facade for code that is not a view. */
export const toast = {
  show: (message: string, type?: ToastType, duration?: number) =>
    useToastStore.getState().show(message, type, duration),
  hide: () => useToastStore.getState().hide(),
  success: (message: string, duration?: number) => useToastStore.getState().success(message, duration),
  error: (message: string, duration?: number) => useToastStore.getState().error(message, duration),
  info: (message: string, duration?: number) => useToastStore.getState().info(message, duration),
  warning: (message: string, duration?: number) => useToastStore.getState().warning(message, duration),
};
