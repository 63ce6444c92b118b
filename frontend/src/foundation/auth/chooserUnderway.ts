// Google's account chooser runs outside the page (a window of its own, or the system browser in the
// shell) and tells the page only of an account chosen: its client calls back with a credential,
// and a chooser closed without one calls nothing. So the chooser counts as open from the press that
// opens it until Google answers, or until the first sign that the user is back on the page without
// an answer: the window takes the focus again, or a press or a key lands on the page.
import { markSignInUnderway } from '../session/signInUnderway';

const SIGNS_OF_RETURN: ReadonlyArray<readonly [target: 'window' | 'document', type: string]> = [
  ['window', 'focus'],
  ['document', 'pointerdown'],
  ['document', 'keydown'],
];

/**
 * Marks a sign-in as underway while the chooser is open. The answer ends the mark, and so does the
 * user coming back to the page; ending it twice does nothing.
 */
export function markChooserUnderway(): () => void {
  const endUnderway = markSignInUnderway();
  const targetOf = (target: 'window' | 'document') => (target === 'window' ? window : document);
  let ended = false;
  const end = () => {
    if (ended) return;
    ended = true;
    for (const [target, type] of SIGNS_OF_RETURN) targetOf(target).removeEventListener(type, end, true);
    endUnderway();
  };
  // Listened to from the press on: the press that opened the chooser has already been dispatched.
  for (const [target, type] of SIGNS_OF_RETURN) targetOf(target).addEventListener(type, end, true);
  return end;
}
