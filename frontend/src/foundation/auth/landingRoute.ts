// Where a completed sign-in lands. The monitoring feature registers its decision (which may send
// a newcomer to the official onboarding); until then a sign-in returns to the path it was asked
// for, or to the home board.
import { createHookPoint } from '../hookPoint';

export type LandingResolver = (target?: string) => Promise<string>;

const HOME_PATH = '/app/home';
/** Where a sign-in lands when the registered decision itself fails. */
const FAILED_DECISION_PATH = '/app/monitors';

const returnToTarget: LandingResolver = async (target) => {
  const path = (target ?? '').trim();
  return path.startsWith('/app/') ? path : HOME_PATH;
};

const landingResolver = createHookPoint(returnToTarget);

/** Registers the landing decision; the answer takes the registration back. */
export const registerLandingResolver = landingResolver.register;

/** The path to open after a sign-in; never fails. */
export async function resolveLandingRoute(target?: string): Promise<string> {
  try {
    return await landingResolver.current()(target);
  } catch {
    return FAILED_DECISION_PATH;
  }
}
