// The building blocks of the settings page: a titled panel, a preference row and a form message.
import { useLayoutEffect, useRef, type ReactNode, type Ref, type RefObject } from 'react';
import { handFocusOn } from '../ui/focusedElement';
import { mergeClassNames } from '../ui/mergeClassNames';

/** A panel's header strip: the leather tile with the icon, the title and the hint beneath. */
export function PanelHeader({ title, hint, icon, titleId }: { title: ReactNode; hint?: ReactNode; icon: ReactNode; titleId?: string }) {
  return (
    <header className="flex items-center gap-3 border-b border-vel-border/20 px-5 py-3.5">
      <span className="tex-leather flex size-8 shrink-0 items-center justify-center rounded-md text-vel-on-accent">
        {icon}
      </span>
      <div className="min-w-0">
        <h2 id={titleId} className="font-serif text-sm font-semibold text-vel-text">
          {title}
        </h2>
        {hint && <p className="text-xs text-vel-muted">{hint}</p>}
      </div>
    </header>
  );
}

export function SettingsPanel({
  title,
  hint,
  icon,
  children,
}: {
  title: ReactNode;
  hint?: ReactNode;
  icon: ReactNode;
  children?: ReactNode;
}) {
  return (
    <section className="terminal-panel overflow-hidden rounded-xl">
      <PanelHeader title={title} hint={hint} icon={icon} />
      <div className="flex flex-col gap-4 px-5 py-5">{children}</div>
    </section>
  );
}

export function PreferenceRow({
  icon,
  title,
  hint,
  control,
}: {
  icon: ReactNode;
  title: ReactNode;
  hint?: ReactNode;
  control: ReactNode;
}) {
  return (
    <div className="flex items-center gap-3 px-5 py-4">
      <span className="flex size-8 shrink-0 items-center justify-center rounded-md border border-vel-border/35 text-vel-muted">
        {icon}
      </span>
      <div className="min-w-0 flex-1">
        <p className="text-sm font-medium text-vel-text">{title}</p>
        {hint && <p className="text-xs text-vel-muted">{hint}</p>}
      </div>
      <div className="shrink-0">{control}</div>
    </div>
  );
}

export function StatusMessage({ type, message, ref }: { type: 'error' | 'success'; message: string; ref?: Ref<HTMLDivElement> }) {
  return (
    <div
      ref={ref}
      role={type === 'error' ? 'alert' : 'status'}
      tabIndex={ref ? -1 : undefined}
      className={mergeClassNames(
        'rounded-md border px-3 py-2 text-xs whitespace-pre-line outline-none',
        type === 'error'
          ? 'border-vel-danger/30 bg-vel-danger/10 text-vel-danger'
          : 'border-vel-green-text/30 bg-vel-green-tint text-vel-green-text',
      )}
    >
      {message}
    </div>
  );
}

/**
 * The error, then the success message of a form, each only when set. A saved form disables its
 * `submit` button, which drops the keyboard's focus: the success message takes it, unless the
 * keyboard went elsewhere while the form was out. After a failure the button, busy meanwhile,
 * still has it.
 */
export function FormMessages({
  error,
  success,
  submit,
}: {
  error: string | null;
  success: string | null;
  submit: RefObject<HTMLElement | null>;
}) {
  const done = useRef<HTMLDivElement>(null);
  useLayoutEffect(() => {
    if (success) handFocusOn(submit.current, done.current);
  }, [success, submit]);
  return (
    <>
      {error && <StatusMessage type="error" message={error} />}
      {success && <StatusMessage ref={done} type="success" message={success} />}
    </>
  );
}
