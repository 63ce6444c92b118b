// The shell's own process.
import { invoke } from './core';

/** Starts the program again and ends this process. */
export function relaunch(): Promise<void> {
  return invoke<void>('plugin:process|restart');
}
