import { Inbox } from 'lucide-react';

/** A tab's empty list: a muted icon, a title and an optional hint, centred. */
export function IntelEmptyState({ title, hint }: { title: string; hint?: string }) {
  return (
    <div className="flex flex-col items-center gap-2 py-12 text-center text-sm text-vel-muted">
      <Inbox aria-hidden className="size-6 opacity-60" />
      <p className="text-vel-text">{title}</p>
      {hint && <p>{hint}</p>}
    </div>
  );
}
