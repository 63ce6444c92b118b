/** What the window shows while the page starts. */
export function BootScreen() {
  return (
    <main className="tex-linen flex min-h-full items-center justify-center p-6">
      <section
        aria-busy="true"
        className="terminal-panel desk-shadow flex w-full max-w-sm flex-col items-center px-10 pt-10 pb-8 text-center"
      >
        <span className="tex-leather-dark flex size-20 items-center justify-center rounded-full">
          <img src="/mark.svg" alt="" width={68} height={68} decoding="async" />
        </span>
        <h1 className="brand-lockup mt-6 text-[1.75rem] leading-tight font-semibold tracking-[0.04em] whitespace-nowrap text-vel-text">
          Quorvel <span className="text-vel-accent">澄衡</span>
        </h1>
        <div className="brief-slip-rule mt-6 w-28" />
        <p role="status" className="mt-4 flex items-center gap-2 text-sm text-vel-muted/70">
          <span className="size-1.5 animate-pulse rounded-full bg-vel-accent" aria-hidden="true" />
          正在启动…
        </p>
      </section>
    </main>
  );
}
