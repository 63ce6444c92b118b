import { Check, ChevronDown } from 'lucide-react';
import {
  useCallback,
  useEffect,
  useId,
  useLayoutEffect,
  useRef,
  useState,
  type ComponentPropsWithRef,
  type CSSProperties,
  type ReactNode,
  type Ref,
} from 'react';
import { createPortal } from 'react-dom';
import { useLatest } from '../hooks/useLatest';
import { mergeClassNames } from './mergeClassNames';
import { OVERLAY_LAYER } from './overlayLayers';
import { useWindowEscape } from './useWindowEscape';
import {
  nextEnabledIndex,
  placeSelectList,
  readSelectOptions,
  type ListPlacement,
} from './selectModel';

/** What `onChange` receives: shaped like a change event so callers can read `target.value`. */
export interface SelectChange {
  target: { value: string };
  currentTarget: { value: string };
}

export interface SelectProps
  extends Omit<ComponentPropsWithRef<'button'>, 'value' | 'defaultValue' | 'onChange' | 'children'> {
  value?: string;
  defaultValue?: string;
  onChange?: (change: SelectChange) => void;
  name?: string;
  /** Option elements; other children are ignored. */
  children?: ReactNode;
}

function assignRef<T>(ref: Ref<T> | undefined, value: T | null) {
  if (typeof ref === 'function') ref(value);
  else if (ref) ref.current = value;
}

function placementStyle(placement: ListPlacement): CSSProperties {
  const common = { left: placement.left, width: placement.width, maxHeight: placement.maxHeight };
  return placement.direction === 'up'
    ? { ...common, bottom: placement.bottom }
    : { ...common, top: placement.top };
}

export function Select({
  value,
  defaultValue,
  onChange,
  disabled,
  name,
  children,
  className,
  ref,
  onClick,
  'aria-label': ariaLabel,
  ...triggerProps
}: SelectProps) {
  const options = readSelectOptions(children);
  const [ownValue, setOwnValue] = useState(() => defaultValue ?? options[0]?.value ?? '');
  const current = value !== undefined ? value : ownValue;
  const [open, setOpen] = useState(false);
  const [highlight, setHighlight] = useState(-1);
  const [placement, setPlacement] = useState<ListPlacement | null>(null);
  const triggerRef = useRef<HTMLButtonElement | null>(null);
  const listRef = useRef<HTMLUListElement | null>(null);
  const listId = useId();
  const labelId = useId();

  const currentIndex = options.findIndex((option) => option.value === current);
  const shown = options[currentIndex] ?? options[0];

  const setTriggerRef = useCallback(
    (node: HTMLButtonElement | null) => {
      triggerRef.current = node;
      assignRef(ref, node);
    },
    [ref],
  );

  const openList = () => {
    const onCurrent = currentIndex >= 0 && !options[currentIndex].disabled;
    setHighlight(onCurrent ? currentIndex : nextEnabledIndex(options, -1, 1));
    setOpen(true);
  };

  const choose = (index: number) => {
    const option = options[index];
    if (!option || option.disabled) return;
    if (value === undefined) setOwnValue(option.value);
    setOpen(false);
    onChange?.({ target: { value: option.value }, currentTarget: { value: option.value } });
  };

  // The window listeners see the latest options and highlight.
  const keyStateRef = useLatest({ options, highlight, currentIndex, choose });

  const isOpen = open && !disabled;
  const optionCount = options.length;
  // Escape closes the list alone, also inside a drawer or dialog.
  useWindowEscape(isOpen, () => setOpen(false));
  useLayoutEffect(() => {
    // A closed list keeps its last placement; opening measures again before the list is painted.
    if (!isOpen) return undefined;
    const update = () => {
      const trigger = triggerRef.current;
      if (!trigger) return;
      setPlacement(placeSelectList(trigger.getBoundingClientRect(), window.innerHeight));
    };
    update();
    window.addEventListener('resize', update);
    window.addEventListener('scroll', update, true);
    return () => {
      window.removeEventListener('resize', update);
      window.removeEventListener('scroll', update, true);
    };
  }, [isOpen, optionCount]);

  useEffect(() => {
    if (!isOpen) return undefined;
    const isOwnPart = (target: EventTarget | null) =>
      target instanceof Node && (triggerRef.current?.contains(target) || listRef.current?.contains(target)) === true;
    // The list's keys count only while the focus is on the trigger or in the list: a press meant
    // for another field never moves or chooses an option.
    const onKeyDown = (event: KeyboardEvent) => {
      if (!isOwnPart(event.target)) return;
      const state = keyStateRef.current;
      switch (event.key) {
        case 'ArrowDown':
        case 'ArrowUp': {
          event.preventDefault();
          const next = nextEnabledIndex(state.options, state.highlight, event.key === 'ArrowDown' ? 1 : -1);
          if (next >= 0) setHighlight(next);
          return;
        }
        case 'Enter':
        case ' ': {
          event.preventDefault();
          state.choose(state.highlight >= 0 ? state.highlight : state.currentIndex);
          return;
        }
        default:
      }
    };
    const closeOutside = (event: Event) => {
      if (!isOwnPart(event.target)) setOpen(false);
    };
    // A mouse press outside closes the list, and so does the focus leaving the trigger (Tab to the
    // next field), without choosing.
    const onFocusOut = (event: FocusEvent) => {
      if (!isOwnPart(event.relatedTarget)) setOpen(false);
    };
    const trigger = triggerRef.current;
    window.addEventListener('keydown', onKeyDown);
    document.addEventListener('mousedown', closeOutside);
    document.addEventListener('focusin', closeOutside);
    trigger?.addEventListener('focusout', onFocusOut);
    return () => {
      window.removeEventListener('keydown', onKeyDown);
      document.removeEventListener('mousedown', closeOutside);
      document.removeEventListener('focusin', closeOutside);
      trigger?.removeEventListener('focusout', onFocusOut);
    };
  }, [isOpen, keyStateRef]);

  return (
    <>
      <button
        {...triggerProps}
        ref={setTriggerRef}
        type="button"
        disabled={disabled}
        aria-haspopup="listbox"
        aria-expanded={isOpen}
        aria-controls={isOpen ? listId : undefined}
        // A label given as text names the trigger together with the value it shows, so the name
        // holds the visible text ("Filter Wake").
        aria-labelledby={ariaLabel && !triggerProps['aria-labelledby'] ? `${labelId} ${labelId}-value` : triggerProps['aria-labelledby']}
        onClick={(event) => {
          onClick?.(event);
          if (event.defaultPrevented || disabled) return;
          if (open) setOpen(false);
          else openList();
        }}
        className={mergeClassNames(
          'flex h-10 w-full items-center justify-between gap-2 rounded-md border border-vel-border/35 bg-vel-surface px-3 text-left text-sm text-vel-text outline-none transition-colors',
          'focus-visible:border-vel-text/45 focus-visible:ring-1 focus-visible:ring-vel-text/20 disabled:cursor-not-allowed disabled:opacity-50',
          className,
        )}
      >
        <span id={`${labelId}-value`} className="min-w-0 truncate">
          {shown ? shown.label : current}
        </span>
        <ChevronDown
          aria-hidden="true"
          size={16}
          className={mergeClassNames('shrink-0 text-vel-muted transition-transform', isOpen && 'rotate-180')}
        />
      </button>
      {ariaLabel && (
        <span id={labelId} hidden>
          {ariaLabel}
        </span>
      )}
      {name !== undefined && <input type="hidden" name={name} value={current} />}
      {isOpen &&
        createPortal(
          <ul
            ref={listRef}
            id={listId}
            role="listbox"
            style={placement ? placementStyle(placement) : { visibility: 'hidden' }}
            className={mergeClassNames(
              'fixed overflow-y-auto rounded-md border border-vel-border/35 bg-vel-surface py-1 shadow-lg',
              OVERLAY_LAYER.selectList,
            )}
          >
            {options.map((option, index) => {
              const selected = option.value === current;
              const highlighted = index === highlight;
              return (
                <li
                  key={`${index}:${option.value}`}
                  role="option"
                  aria-selected={selected}
                  aria-disabled={option.disabled || undefined}
                  data-highlighted={highlighted || undefined}
                  onMouseEnter={() => {
                    if (!option.disabled) setHighlight(index);
                  }}
                  onMouseDown={(event) => event.preventDefault()}
                  onClick={() => choose(index)}
                  className={mergeClassNames(
                    'flex cursor-pointer items-center gap-2 px-3 py-2 text-sm',
                    highlighted
                      ? 'bg-vel-surface-high text-vel-text'
                      : 'text-vel-muted hover:bg-vel-surface-high/50',
                    option.disabled && 'cursor-not-allowed opacity-40 hover:bg-transparent',
                  )}
                >
                  <span className="flex w-4 shrink-0 justify-center" aria-hidden="true">
                    {selected && <Check size={14} />}
                  </span>
                  <span className="min-w-0 flex-1 truncate">{option.label}</span>
                </li>
              );
            })}
          </ul>,
          document.body,
        )}
    </>
  );
}
