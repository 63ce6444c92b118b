// The controls of the sign-in screens. These screens keep fixed colours of their own rather
// than the theme tokens; only the error and info boxes use the tokens.
import type { ComponentPropsWithRef, ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { Link, type LinkProps } from 'react-router';
import { busyControlProps, type BusyControlProps } from '../ui/busyControl';
import { joinClassNames } from '../ui/mergeClassNames';

/** Length of an e-mail code. */
export const CODE_LENGTH = 6;

/** The shortest password a new or reset password may be. */
export const MIN_PASSWORD_LENGTH = 6;

/** Placeholder of every code field. */
export const CODE_PLACEHOLDER = '000000';

/** The digits of what was typed or pasted, in order, at most six. */
export function digitsOnly(text: string): string {
  return text.replace(/\D/g, '').slice(0, CODE_LENGTH);
}

const FOCUS = 'focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-[#3a2416]/35 focus-visible:ring-offset-1 focus-visible:ring-offset-[#f7f0e2]';

export const authInputClassName =
  'h-11 w-full min-w-0 rounded-md border border-[#3a2416] bg-[#f3ead8] px-3 text-sm text-[#2b1810] outline-none transition-shadow placeholder:text-[#2b1810]/40 focus:ring-2 focus:ring-[#3a2416]/25 disabled:opacity-60';

// The sign-in screens are what the page draws first, so their controls join their classes
// without merging (see mergeClassNames): a caller's classes add to a control's own and never
// set what those set.

export type AuthInputProps = ComponentPropsWithRef<'input'>;

export function AuthInput({ className, ...rest }: AuthInputProps) {
  return <input className={joinClassNames(authInputClassName, className)} {...rest} />;
}

/** A required e-mail field. */
export function EmailInput(props: Omit<AuthInputProps, 'type'>) {
  const { t } = useTranslation();
  return <AuthInput type="email" required autoComplete="email" placeholder={t('auth.emailPlaceholder')} {...props} />;
}

/** A required field for choosing a password, at least MIN_PASSWORD_LENGTH characters. */
export function NewPasswordInput(props: Omit<AuthInputProps, 'type'>) {
  return <AuthInput type="password" required minLength={MIN_PASSWORD_LENGTH} autoComplete="new-password" {...props} />;
}

export interface CodeInputProps extends Omit<AuthInputProps, 'value' | 'onChange' | 'type'> {
  value: string;
  onChange: (code: string) => void;
}

/**
 * A six-digit code field. No length attribute: the browser would cut a pasted "a1b2c3d4e5f6"
 * before the letters are dropped, so the digits are kept first and cut afterwards.
 */
export function CodeInput({ value, onChange, className, ...rest }: CodeInputProps) {
  return (
    <AuthInput
      type="text"
      inputMode="numeric"
      autoComplete="one-time-code"
      placeholder={CODE_PLACEHOLDER}
      value={value}
      onChange={(event) => onChange(digitsOnly(event.target.value))}
      className={joinClassNames('font-mono tracking-[0.35em] tabular-nums', className)}
      {...rest}
    />
  );
}

export interface AuthFieldProps {
  id: string;
  label: ReactNode;
  /** Ends the label with the accent "*". */
  required?: boolean;
  /** Right of the label, such as the forgotten-password link. */
  aside?: ReactNode;
  children: ReactNode;
  /** Under the control. */
  hint?: ReactNode;
}

export function AuthField({ id, label, required = false, aside, children, hint }: AuthFieldProps) {
  return (
    <div className="flex flex-col gap-1.5">
      <div className="flex items-baseline justify-between gap-3">
        <label htmlFor={id} className="text-[13px] font-medium text-[#2b1810]">
          {label}
          {required && (
            <span aria-hidden="true" className="ml-0.5 text-vel-accent">
              *
            </span>
          )}
        </label>
        {aside}
      </div>
      {children}
      {hint}
    </div>
  );
}

/** A line under a field, such as the note that a code was sent. */
export function FieldNote({ children, muted = false }: { children: ReactNode; muted?: boolean }) {
  return (
    <p className={joinClassNames('text-xs leading-relaxed', muted ? 'text-[#2b1810]/50' : 'text-[#2b1810]/70')}>
      {children}
    </p>
  );
}

/** A boxed message; nothing at all while there is no message. */
function MessageBox({ role, className, children }: { role: 'alert' | 'status'; className: string; children: ReactNode }) {
  if (children === null || children === undefined || children === '') return null;
  return (
    <div role={role} className={`rounded-md border px-3 py-2.5 text-[13px] leading-relaxed ${className}`}>
      {children}
    </div>
  );
}

export function ErrorBox({ children }: { children: ReactNode }) {
  return (
    <MessageBox role="alert" className="border-vel-danger/25 bg-vel-danger/10 text-vel-danger">
      {children}
    </MessageBox>
  );
}

export function InfoBox({ children }: { children: ReactNode }) {
  return (
    <MessageBox role="status" className="border-vel-green-text/20 bg-vel-green-tint text-vel-green-text">
      {children}
    </MessageBox>
  );
}

export type PrimaryButtonProps = ComponentPropsWithRef<'button'> & BusyControlProps;

/** A form's submit button; `busy` while its form's request runs. */
export function PrimaryButton({ className, type = 'submit', busy, disabled, onClick, ...rest }: PrimaryButtonProps) {
  return (
    <button
      type={type}
      className={joinClassNames(
        'inline-flex h-11 w-full items-center justify-center gap-2 rounded-md bg-[#3a2416] px-4 text-sm font-semibold tracking-[0.04em] text-[#f1e7cf] transition',
        'enabled:hover:bg-[#4a2f1d] enabled:active:bg-[#2f1d11] disabled:cursor-not-allowed disabled:opacity-45',
        FOCUS,
        className,
      )}
      {...rest}
      {...busyControlProps({ busy, disabled, onClick })}
    />
  );
}

export interface AuthLinkProps extends LinkProps {
  /** Small and lighter, beside a field's label. */
  quiet?: boolean;
}

/** An in-app link in the screens' ink colour. */
export function AuthLink({ className, quiet = false, ...rest }: AuthLinkProps) {
  return (
    <Link
      className={joinClassNames(
        quiet ? 'text-xs font-normal text-[#2b1810]/70' : 'font-medium text-[#2b1810]',
        'underline decoration-[#2b1810]/30 underline-offset-4 transition-colors hover:decoration-[#2b1810]',
        FOCUS,
        className,
      )}
      {...rest}
    />
  );
}

export const authFocusClassName = FOCUS;
