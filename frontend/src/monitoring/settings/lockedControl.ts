// A control of the settings page while a Save is out: it keeps the keyboard and looks inert
// (`disabled:` styles follow aria-disabled), but a press does nothing.
export function lockedPress<Handler>(locked: boolean, onClick: Handler) {
  return locked ? { 'aria-disabled': true as const, onClick: undefined } : { onClick };
}
