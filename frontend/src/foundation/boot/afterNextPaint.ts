// Work that must not hold back the frame the user is waiting for runs once that frame is drawn.

/** How long a hidden page, which draws no frames, waits before the task runs anyway. */
const NO_FRAME_MS = 100;

/** Runs `task` once the next frame has been drawn; answers a function that cancels it. */
export function afterNextPaint(task: () => void): () => void {
  let timer = 0;
  const cancel = () => {
    cancelAnimationFrame(frame);
    window.clearTimeout(timer);
    window.clearTimeout(fallback);
  };
  const run = () => {
    cancel();
    task();
  };
  // A frame's callbacks run before it is drawn; a task queued from one runs after.
  const frame = requestAnimationFrame(() => {
    timer = window.setTimeout(run, 0);
  });
  const fallback = window.setTimeout(run, NO_FRAME_MS);
  return cancel;
}
