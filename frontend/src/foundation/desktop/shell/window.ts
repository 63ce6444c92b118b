// State of the page's own window, "main".
import { invoke } from './core';

export type WindowTheme = 'light' | 'dark';

export interface ShellWindow {
  readonly label: string;
  isVisible(): Promise<boolean>;
  isFocused(): Promise<boolean>;
  show(): Promise<void>;
  unminimize(): Promise<void>;
  setFocus(): Promise<void>;
  setTheme(theme: WindowTheme | null): Promise<void>;
}

const MAIN_WINDOW = 'main';

export function getCurrentWindow(): ShellWindow {
  const label = MAIN_WINDOW;
  const call = <T>(command: string, extra?: Record<string, unknown>) =>
    invoke<T>(`plugin:window|${command}`, { label, ...extra });
  return {
    label,
    isVisible: () => call<boolean>('is_visible'),
    isFocused: () => call<boolean>('is_focused'),
    show: () => call<void>('show'),
    unminimize: () => call<void>('unminimize'),
    setFocus: () => call<void>('set_focus'),
    setTheme: (theme) => call<void>('set_theme', { value: theme }),
  };
}
