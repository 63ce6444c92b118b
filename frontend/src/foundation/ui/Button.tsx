import type { ComponentPropsWithRef } from 'react';
import { busyControlProps } from './busyControl';
import { mergeClassNames } from './mergeClassNames';

export type ButtonVariant =
  | 'primary'
  | 'secondary'
  | 'outline'
  | 'outlineSoft'
  | 'accent'
  | 'ghost'
  | 'link'
  | 'dangerGhost';

export type ButtonSize = 'xs' | 'sm' | 'md' | 'lg';

export interface ButtonProps extends ComponentPropsWithRef<'button'> {
  variant?: ButtonVariant;
  size?: ButtonSize;
  /** Its action runs: it keeps the focus, reads as busy and ignores presses (see busyControl). */
  busy?: boolean;
}

const FOCUS_RING =
  'focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-vel-gold/50 focus-visible:ring-offset-2 focus-visible:ring-offset-vel-bg';

const VARIANT_CLASSES: Record<ButtonVariant, string> = {
  primary:
    'rounded-md tex-leather text-vel-on-accent font-semibold gap-2 enabled:hover:brightness-105 disabled:opacity-40',
  secondary:
    'rounded-md border border-dashed border-vel-border/50 bg-vel-surface/80 text-vel-text enabled:hover:bg-vel-surface disabled:opacity-50',
  outline:
    'rounded-md border border-vel-border/40 text-vel-text font-medium enabled:hover:border-vel-text/50 disabled:opacity-40',
  outlineSoft:
    'rounded-md border border-vel-border/30 text-vel-muted enabled:hover:bg-vel-surface-high/40 disabled:opacity-40',
  accent:
    'h-9 rounded-md tex-leather-dark text-vel-gold font-semibold gap-2 enabled:hover:brightness-110 disabled:opacity-50',
  ghost:
    'rounded-md border border-vel-border/30 text-vel-text font-semibold enabled:hover:border-vel-text/40 disabled:opacity-50',
  link: 'border-0 p-0 text-vel-text font-semibold enabled:hover:underline enabled:hover:underline-offset-4 disabled:opacity-50',
  dangerGhost:
    'border-0 p-0 text-xs text-vel-muted enabled:hover:text-vel-danger enabled:hover:underline enabled:hover:underline-offset-2 disabled:opacity-50',
};

const SIZE_CLASSES: Record<ButtonSize, string> = {
  xs: 'px-3 py-1.5 text-xs',
  sm: 'px-3 py-1.5 text-xs',
  md: 'px-4 py-2 text-sm',
  lg: 'px-5 py-2.5 text-sm',
};

// These two are inline actions: they keep their own text size and take no spacing.
const UNSIZED: ReadonlySet<ButtonVariant> = new Set(['link', 'dangerGhost']);

export function buttonClassNames(variant: ButtonVariant, size: ButtonSize): string {
  return mergeClassNames(
    'inline-flex items-center justify-center transition disabled:cursor-not-allowed',
    FOCUS_RING,
    VARIANT_CLASSES[variant],
    !UNSIZED.has(variant) && SIZE_CLASSES[size],
  );
}

export function Button({
  variant = 'outline',
  size = 'sm',
  type = 'button',
  className,
  busy,
  disabled,
  onClick,
  ...rest
}: ButtonProps) {
  return (
    <button
      type={type}
      className={mergeClassNames(buttonClassNames(variant, size), className)}
      {...rest}
      {...busyControlProps({ busy, disabled, onClick })}
    />
  );
}

export interface IconButtonProps extends ComponentPropsWithRef<'button'> {
  /** As Button's. */
  busy?: boolean;
}

/** An icon-only button; callers give it an accessible name. */
export function IconButton({ type = 'button', className, busy, disabled, onClick, ...rest }: IconButtonProps) {
  return (
    <button
      type={type}
      className={mergeClassNames(
        'inline-flex items-center justify-center rounded-md p-1 text-vel-muted transition-colors',
        'enabled:hover:bg-vel-surface-high/60 enabled:hover:text-vel-text disabled:cursor-not-allowed disabled:opacity-50',
        FOCUS_RING,
        className,
      )}
      {...rest}
      {...busyControlProps({ busy, disabled, onClick })}
    />
  );
}
