// The building blocks of the settings page: a titled panel, a preference row and a form message.
import type { ReactNode } from 'react';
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

export function StatusMessage({ type, message }: { type: 'error' | 'success'; message: string }) {
  return (
    <div
      role={type === 'error' ? 'alert' : 'status'}
      className={mergeClassNames(
        'rounded-md border px-3 py-2 text-xs whitespace-pre-line',
        type === 'error'
          ? 'border-vel-danger/30 bg-vel-danger/10 text-vel-danger'
          : 'border-vel-green-text/30 bg-vel-green-tint text-vel-green-text',
      )}
    >
      {message}
    </div>
  );
}

/** The error, then the success message of a form, each only when set. */
export function FormMessages({ error, success }: { error: string | null; success: string | null }) {
  return (
    <>
      {error && <StatusMessage type="error" message={error} />}
      {success && <StatusMessage type="success" message={success} />}
    </>
  );
}
