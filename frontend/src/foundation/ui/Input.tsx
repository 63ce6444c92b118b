import type { ComponentPropsWithRef, ReactNode } from 'react';
import { mergeClassNames } from './mergeClassNames';

const FIELD_LOOK =
  'w-full rounded-md border border-vel-border/35 bg-vel-surface px-3 text-sm text-vel-text outline-none transition-colors placeholder:text-vel-muted/70 focus:border-vel-accent/60 focus:ring-1 focus:ring-vel-accent/25 disabled:cursor-not-allowed disabled:opacity-50';

export interface InputProps extends ComponentPropsWithRef<'input'> {
  /** Tabular digits at 12 px, for codes and numbers. */
  mono?: boolean;
}

export function Input({ mono = false, className, ...rest }: InputProps) {
  return (
    <input
      className={mergeClassNames(
        FIELD_LOOK,
        'py-2.5',
        mono && 'font-mono text-xs tabular-nums',
        className,
      )}
      {...rest}
    />
  );
}

export type TextareaProps = ComponentPropsWithRef<'textarea'>;

export function Textarea({ className, ...rest }: TextareaProps) {
  return <textarea className={mergeClassNames(FIELD_LOOK, 'py-3', className)} {...rest} />;
}

export interface FieldProps {
  label: ReactNode;
  id: string;
  children: ReactNode;
  className?: string;
}

/** A label bound to `id` above its control. */
export function Field({ label, id, children, className }: FieldProps) {
  return (
    <div className={mergeClassNames('flex flex-col gap-1', className)}>
      <label htmlFor={id} className="text-sm font-medium text-vel-text">
        {label}
      </label>
      {children}
    </div>
  );
}
