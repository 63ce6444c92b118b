/** The update's progress: a pulsing partial fill while the length is unknown. */
export function UpdateProgressBar({ percent }: { percent: number | null }) {
  const known = percent !== null;
  const width = known ? Math.max(2, Math.min(100, percent)) : 35;
  return (
    <div
      role="progressbar"
      aria-valuemin={0}
      aria-valuemax={100}
      aria-valuenow={known ? Math.min(100, percent) : undefined}
      className="h-1.5 w-full overflow-hidden rounded-full bg-vel-border/25"
    >
      <div
        data-testid="update-progress-fill"
        className={`h-full rounded-full bg-vel-accent transition-[width] duration-200 ${known ? '' : 'animate-pulse'}`}
        style={{ width: `${width}%` }}
      />
    </div>
  );
}
