// A failure of something the user asked for, told where the user now is.
//
// An answer that comes after its view was left or closed moves nothing there (no navigation, no
// focus, no overlay). But when it is the refusal of a write the user started (a save, a switch, a
// deletion, a sent report), dropping it would lose the user's work without a word: the view is
// gone, so the failure becomes a toast naming what failed and the service's reason, as a receipt
// of a success would.
import { ApiError } from '../api/apiEnvelope';
import { translate } from '../i18n/i18n';
import { toast } from './toastStore';

export interface LateFailure {
  /** Dictionary key of what failed, such as "common.saveFailed". */
  actionKey: string;
  /** What it was about (a monitor's title), when there is one to name. */
  subject?: string | null;
  /** The error the write failed with. */
  error: unknown;
}

/** The service's reason for a failed write, or "" when it gave none. */
function reasonOf(error: unknown): string {
  return error instanceof ApiError ? error.message.trim() : '';
}

/** The toast's text: what failed, about what, and why. */
export function lateFailureText({ actionKey, subject, error }: LateFailure): string {
  const action = translate(actionKey);
  const about = subject?.trim() ?? '';
  const reason = reasonOf(error);
  const headline = about ? translate('common.failedAbout', { action, subject: about }) : action;
  return reason && reason !== action ? translate('common.failedBecause', { headline, reason }) : headline;
}

/** Shows the failure of a write whose view the user has left as an error toast. */
export function tellLateFailure(failure: LateFailure): void {
  toast.error(lateFailureText(failure));
}
