// The shell's own process.
import { invoke } from './core';

/** Starts the program again and ends this process. */
export function relaunch(): Promise<void> {
  return invoke<void>('plugin:process|restart');
}

/** Ends the program with `code`, as the tray's quit does. */
export function exit(code = 0): Promise<void> {
  return invoke<void>('plugin:process|exit', { code });
}
