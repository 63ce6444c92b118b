// A button whose action runs. A disabled button drops the keyboard's focus to the page body, so a
// busy one stays enabled: it keeps the focus and its name, says it is unavailable and busy
// (aria-disabled, aria-busy) and lets presses go by, a form's submission included. `disabled:`
// and `enabled:` styles follow aria-disabled (app.css), so it looks as a disabled one does.
// Kept free of the class merger: the sign-in screens, drawn first, use it too.
import type { MouseEvent, MouseEventHandler } from 'react';

export interface BusyControlProps {
  /** The control's action runs: the control holds still, and the keyboard stays on it. */
  busy?: boolean;
  disabled?: boolean;
  onClick?: MouseEventHandler<HTMLButtonElement>;
}

const ignorePress = (event: MouseEvent<HTMLButtonElement>) => event.preventDefault();

/** The attributes of a button that may be busy; spread them after the caller's own. */
export function busyControlProps({ busy = false, disabled, onClick }: BusyControlProps) {
  if (!busy) return { disabled, onClick };
  return { disabled: false, 'aria-disabled': true, 'aria-busy': true, onClick: ignorePress } as const;
}
