import type { ComponentPropsWithRef } from 'react';
import { busyControlProps } from './busyControl';
import { mergeClassNames } from './mergeClassNames';

export interface SwitchProps
  extends Omit<ComponentPropsWithRef<'button'>, 'onChange' | 'role' | 'type' | 'onClick'> {
  checked: boolean;
  onChange: (checked: boolean) => void;
  /** The change is on its way: the switch keeps the focus, reads as busy and ignores presses. */
  busy?: boolean;
}

export function Switch({ checked, onChange, disabled, busy, className, ...rest }: SwitchProps) {
  return (
    <button
      {...rest}
      type="button"
      role="switch"
      aria-checked={checked}
      {...busyControlProps({ busy, disabled, onClick: () => onChange(!checked) })}
      className={mergeClassNames(
        'inline-flex h-5 w-9 shrink-0 items-center rounded-full p-0.5 transition-colors duration-200 ease-out',
        'focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-vel-gold/50 focus-visible:ring-offset-2 focus-visible:ring-offset-vel-bg',
        checked ? 'bg-vel-accent' : 'bg-vel-border/55 shadow-[inset_0_0_0_1px_rgb(var(--vel-border)/0.4)]',
        'disabled:cursor-not-allowed disabled:opacity-45',
        className,
      )}
    >
      <span
        aria-hidden="true"
        className={mergeClassNames(
          'size-4 rounded-full bg-white shadow-sm transition-transform duration-200 ease-out',
          checked ? 'translate-x-4' : 'translate-x-0',
        )}
      />
    </button>
  );
}
