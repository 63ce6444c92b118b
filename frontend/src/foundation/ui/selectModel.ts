import { Children, isValidElement, type ReactNode } from 'react';

export interface SelectOption {
  value: string;
  label: ReactNode;
  disabled: boolean;
}

interface OptionElementProps {
  value?: string | number | readonly string[];
  disabled?: boolean;
  children?: ReactNode;
}

function textOf(node: ReactNode): string {
  if (node === null || node === undefined || typeof node === 'boolean') return '';
  if (typeof node === 'string' || typeof node === 'number' || typeof node === 'bigint') {
    return String(node);
  }
  if (Array.isArray(node)) return node.map(textOf).join('');
  if (isValidElement<{ children?: ReactNode }>(node)) return textOf(node.props.children);
  return '';
}

function hasContent(node: ReactNode): boolean {
  return Children.toArray(node).length > 0;
}

/** Reads the option elements among `children`; every other child is ignored. */
export function readSelectOptions(children: ReactNode): SelectOption[] {
  const options: SelectOption[] = [];
  Children.forEach(children, (child) => {
    if (!isValidElement<OptionElementProps>(child) || child.type !== 'option') return;
    const { value, disabled, children: content } = child.props;
    // As with a native option, a missing value falls back to the option's text.
    const text = value === undefined ? textOf(content) : String(value);
    options.push({
      value: text,
      label: hasContent(content) ? content : text,
      disabled: Boolean(disabled),
    });
  });
  return options;
}

export const LIST_GAP = 4;
export const LIST_MIN_WIDTH = 160;
export const LIST_MAX_HEIGHT = 240;
const MIN_ROOM_BELOW = 160;

export interface TriggerRect {
  top: number;
  bottom: number;
  left: number;
  width: number;
}

export type ListPlacement =
  | { direction: 'down'; top: number; left: number; width: number; maxHeight: number }
  | { direction: 'up'; bottom: number; left: number; width: number; maxHeight: number };

/**
 * Places the open list under the trigger, or above it when little room is left below and more
 * is free above. `bottom` of an upward list is measured from the bottom of the viewport.
 */
export function placeSelectList(rect: TriggerRect, viewportHeight: number): ListPlacement {
  const left = rect.left;
  const width = Math.max(rect.width, LIST_MIN_WIDTH);
  const roomBelow = viewportHeight - rect.bottom - LIST_GAP;
  const roomAbove = rect.top - LIST_GAP;
  if (roomBelow < MIN_ROOM_BELOW && roomAbove > roomBelow) {
    return {
      direction: 'up',
      bottom: viewportHeight - rect.top + LIST_GAP,
      left,
      width,
      maxHeight: Math.min(LIST_MAX_HEIGHT, Math.max(0, roomAbove)),
    };
  }
  return {
    direction: 'down',
    top: rect.bottom + LIST_GAP,
    left,
    width,
    maxHeight: Math.min(LIST_MAX_HEIGHT, Math.max(0, roomBelow)),
  };
}

/**
 * The next enabled option from `from` in `step` direction, wrapping around. From a position that
 * is not an enabled option, ArrowDown starts at the first and ArrowUp at the last enabled one.
 * Answers -1 when no option is enabled.
 */
export function nextEnabledIndex(options: SelectOption[], from: number, step: 1 | -1): number {
  const count = options.length;
  const onEnabled = from >= 0 && from < count && !options[from].disabled;
  let index = onEnabled ? from : step === 1 ? -1 : count;
  for (let tries = 0; tries < count; tries += 1) {
    index = (index + step + count) % count;
    if (!options[index].disabled) return index;
  }
  return -1;
}
