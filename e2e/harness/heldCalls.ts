// Calls the stand-in keeps waiting until the test lets them go: a test holds a call, does what a
// user would do while it is out, and releases it.
//
// Two orderings, as real networks produce them. `holdCalls` keeps the request from the service
// until the release: the service acts only then (a request that reaches it late). `holdAnswers`
// lets the service act at once and keeps only its answer (an answer that reaches the page late):
// a list read then still holds what the user deleted since, a "Mark all read" has already marked
// what existed then.
import { control, controlRead } from './fixtures.ts';
import { poll } from './waits.ts';

/** Holds the next `times` calls of `route` ("DELETE /notifications/:id") made with `token`; answers the knob. */
export async function holdCalls(route: string, token: string, times = 1): Promise<number> {
  const answer = await control<{ data: { id: number } }>('knobs', { route, hold: true, token, times });
  return answer.data.id;
}

/** Lets the service act on the next `times` calls of `route` made with `token` and holds their answers; answers the knob. */
export async function holdAnswers(route: string, token: string, times = 1): Promise<number> {
  const answer = await control<{ data: { id: number } }>('knobs', { route, holdAnswer: true, token, times });
  return answer.data.id;
}

/**
 * Waits until the stand-in holds a call of `knob`: the page's request has reached it (and, for
 * `holdAnswers`, the service has acted on it).
 */
export async function untilHeld(knob: number): Promise<void> {
  const heldCalls = () => controlRead<Array<{ knob: number }>>('held');
  const { held } = await poll(heldCalls, (calls) => calls.some((call) => call.knob === knob), 30_000);
  if (!held) throw new Error(`no call of knob ${knob} reached the stand-in`);
}

/** Lets the held calls (or answers) of `knob` go on. */
export async function releaseHeld(knob: number): Promise<void> {
  await control('release', { knob });
}
