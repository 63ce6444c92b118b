import { useEffect, useRef, type FormEvent, type RefObject } from 'react';
import { useTranslation } from 'react-i18next';
import { Button } from '../../foundation/ui/Button';
import { mergeClassNames } from '../../foundation/ui/mergeClassNames';

export interface CreateTopicInputProps {
  topicDraft: string;
  setTopicDraft: (value: string) => void;
  onSubmit: (event: FormEvent<HTMLFormElement>) => void;
  creating: boolean;
  inputRef?: RefObject<HTMLInputElement | null>;
  inputId?: string;
  inputAriaLabelledBy?: string;
  outerClassName?: string;
  variant?: 'default' | 'hero';
  /** An underlined line instead of a card on paper. */
  flat?: boolean;
  placeholder?: string;
  submitLabel?: string;
}

/** One line of topic text and the button that creates a monitor from it. */
export function CreateTopicInput({
  topicDraft,
  setTopicDraft,
  onSubmit,
  creating,
  inputRef,
  inputId,
  inputAriaLabelledBy,
  outerClassName,
  variant = 'default',
  flat = false,
  placeholder,
  submitLabel,
}: CreateTopicInputProps) {
  const { t } = useTranslation();
  const hero = variant === 'hero';
  // The caller's ref when it passes one, so it still reaches the input; else one of its own.
  const ownRef = useRef<HTMLInputElement>(null);
  const fieldRef = inputRef ?? ownRef;

  useEffect(() => {
    if (hero) fieldRef.current?.focus();
  }, [hero, fieldRef]);

  return (
    <form
      onSubmit={onSubmit}
      // The field keeps at least 12 rem: a longer button text (the busy one) moves the button under it.
      className={mergeClassNames(
        'flex flex-wrap items-center gap-2',
        flat ? 'border-b border-vel-border/35 pb-1.5' : 'tex-paper terminal-panel px-3 py-2',
        hero && 'gap-3 px-4 py-3',
        outerClassName,
      )}
    >
      <input
        ref={fieldRef}
        id={inputId}
        aria-labelledby={inputAriaLabelledBy}
        aria-label={inputAriaLabelledBy ? undefined : t('monitors.createPlaceholder')}
        value={topicDraft}
        onChange={(event) => setTopicDraft(event.target.value)}
        placeholder={placeholder ?? t('monitors.createPlaceholder')}
        className={mergeClassNames(
          'min-w-[min(12rem,100%)] flex-1 bg-transparent text-vel-text outline-none placeholder:text-vel-muted/60',
          hero ? 'py-1 text-base md:text-lg' : 'text-sm',
        )}
      />
      <Button type="submit" variant="primary" size={hero ? 'md' : 'sm'} busy={creating} className="ml-auto max-w-full">
        {submitLabel ?? t(creating ? 'monitors.creating' : 'monitors.create')}
      </Button>
    </form>
  );
}
