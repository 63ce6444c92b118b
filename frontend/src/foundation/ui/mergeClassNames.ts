import { clsx, type ClassValue } from 'clsx';
import { twMerge } from 'tailwind-merge';

export type ClassNameInput = ClassValue;

/**
 * Joins class names, conditional entries and lists; among utilities that set the same property
 * the last one wins, so a caller's class passed after a component's own overrides it.
 */
export function mergeClassNames(...inputs: ClassNameInput[]): string {
  return twMerge(clsx(inputs));
}
