import { X } from 'lucide-react';
import { useLayoutEffect, useRef, useState, type KeyboardEvent, type Ref } from 'react';
import { useTranslation } from 'react-i18next';
import { handFocusOn } from './focusedElement';
import { mergeClassNames } from './mergeClassNames';

export interface TagInputProps {
  value: string[];
  onChange: (tags: string[]) => void;
  maxItems?: number;
  maxTagLength?: number;
  disabled?: boolean;
  /** Shows the tags and keeps the keyboard, but takes no edit: for a moment when its value is being sent. */
  readOnly?: boolean;
  placeholder?: string;
  'aria-label'?: string;
  className?: string;
  /** Reaches the text field. */
  ref?: Ref<HTMLInputElement>;
}

// Enter or a comma that confirms an input-method candidate belongs to the input method, not to us.
function isComposing(event: KeyboardEvent<HTMLInputElement>): boolean {
  return event.nativeEvent.isComposing || event.keyCode === 229;
}

export function TagInput({
  value,
  onChange,
  maxItems = 12,
  maxTagLength = 200,
  disabled = false,
  readOnly = false,
  placeholder,
  'aria-label': ariaLabel,
  className,
  ref,
}: TagInputProps) {
  const { t } = useTranslation();
  const [text, setText] = useState('');
  const [focused, setFocused] = useState(false);
  const fieldRef = useRef<HTMLInputElement | null>(null);
  const boxRef = useRef<HTMLDivElement>(null);
  // The remove button pressed, and its place in the list: it goes with its tag.
  const removed = useRef<{ button: HTMLElement; index: number } | null>(null);
  const full = value.length >= maxItems;
  const fixed = disabled || readOnly;

  // The keyboard stays with the tags: on the remove button that took the removed one's place,
  // else the one before it, else the text field.
  useLayoutEffect(() => {
    const last = removed.current;
    removed.current = null;
    if (!last || last.button.isConnected) return;
    const buttons = boxRef.current ? Array.from(boxRef.current.querySelectorAll('button')) : [];
    handFocusOn(last.button, buttons[last.index] ?? buttons[last.index - 1] ?? fieldRef.current);
  }, [value]);

  const addTag = (raw: string) => {
    const tag = Array.from(raw.trim()).slice(0, maxTagLength).join('');
    if (!tag || full || fixed) return;
    const lowered = tag.toLowerCase();
    if (value.some((existing) => existing.toLowerCase() === lowered)) {
      setText('');
      return;
    }
    onChange([...value, tag]);
    setText('');
  };

  const removeAt = (index: number) => {
    if (fixed) return;
    onChange(value.filter((_, i) => i !== index));
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (isComposing(event)) return;
    if (event.key === 'Enter' || event.key === ',') {
      event.preventDefault();
      addTag(text);
    } else if (event.key === 'Backspace' && text === '' && value.length > 0) {
      removeAt(value.length - 1);
    }
  };

  return (
    <div
      ref={boxRef}
      onClick={() => fieldRef.current?.focus()}
      className={mergeClassNames(
        'flex min-h-10 w-full cursor-text flex-wrap items-center gap-1.5 rounded-md border border-vel-border/35 bg-vel-surface px-2 py-1.5 transition-colors',
        focused && 'border-vel-accent/45 ring-1 ring-vel-accent/25',
        fixed && 'cursor-not-allowed opacity-50',
        className,
      )}
    >
      {value.map((tag, index) => (
        <span
          key={`${index}:${tag}`}
          className="inline-flex max-w-full items-center gap-1 rounded bg-vel-surface-high/60 px-2 py-0.5 text-xs text-vel-text"
        >
          <span className="min-w-0 truncate" title={tag}>
            {tag}
          </span>
          {!disabled && (
            <button
              type="button"
              aria-label={t('a11y.removeTag', { item: tag })}
              aria-disabled={readOnly || undefined}
              onClick={(event) => {
                event.stopPropagation();
                removed.current = { button: event.currentTarget, index };
                removeAt(index);
              }}
              className="shrink-0 rounded text-vel-muted hover:text-vel-text"
            >
              <X aria-hidden="true" size={12} />
            </button>
          )}
        </span>
      ))}
      <input
        ref={(node) => {
          fieldRef.current = node;
          if (typeof ref === 'function') ref(node);
          else if (ref) ref.current = node;
        }}
        type="text"
        value={text}
        disabled={disabled || full}
        readOnly={readOnly}
        aria-disabled={readOnly || undefined}
        placeholder={value.length === 0 ? placeholder : undefined}
        aria-label={ariaLabel}
        onChange={(event) => setText(event.target.value)}
        onKeyDown={onKeyDown}
        onFocus={() => setFocused(true)}
        onBlur={() => {
          setFocused(false);
          if (text.trim()) addTag(text);
        }}
        className="min-w-[6rem] flex-1 bg-transparent px-1 py-1 text-sm text-vel-text outline-none placeholder:text-vel-muted/70 disabled:cursor-not-allowed"
      />
    </div>
  );
}
