import { clsx, type ClassValue } from 'clsx';
import { twMerge } from 'tailwind-merge';

export type ClassNameInput = ClassValue;

/**
 * Joins class names, conditional entries and lists; among utilities that set the same property
 * the last one wins, so a caller's class passed after a component's own overrides it.
 *
 * The first merge builds the merger's tables of every utility, tens of milliseconds on a slow
 * machine, so what the page draws before its first frame (the sign-in screens) joins its
 * classes with `joinClassNames` instead, and lists merge their looks once with `mergeEachOnce`.
 */
export function mergeClassNames(...inputs: ClassNameInput[]): string {
  return twMerge(clsx(inputs));
}

/**
 * Joins class names, conditional entries and lists as they are, without merging: for lists in
 * which no two utilities set the same property, such as a component's own classes and a caller's
 * that only add to them.
 */
export function joinClassNames(...inputs: ClassNameInput[]): string {
  return clsx(inputs);
}

/**
 * A few fixed looks, each merged once, when it is first drawn: for components drawn on every row
 * of a list. Merged when the module loads, they would cost the first frame the merger's tables.
 */
export function mergeEachOnce<Look extends string>(looks: Record<Look, readonly ClassNameInput[]>): (look: Look) => string {
  const merged = new Map<Look, string>();
  return (look) => {
    let classes = merged.get(look);
    if (classes === undefined) {
      classes = mergeClassNames(...looks[look]);
      merged.set(look, classes);
    }
    return classes;
  };
}
