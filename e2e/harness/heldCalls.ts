// Calls the stand-in keeps waiting until the test lets them go: a test holds a call, does what a
// user would do while it is out, and releases it.
import { control, controlRead } from './fixtures.ts';
import { poll } from './waits.ts';

/** Holds the next `times` calls of `route` ("DELETE /notifications/:id") made with `token`; answers the knob. */
export async function holdCalls(route: string, token: string, times = 1): Promise<number> {
  const answer = await control<{ data: { id: number } }>('knobs', { route, hold: true, token, times });
  return answer.data.id;
}

/** Waits until the stand-in holds a call of `knob`: the page's request has reached it. */
export async function untilHeld(knob: number): Promise<void> {
  const heldCalls = () => controlRead<Array<{ knob: number }>>('held');
  const { held } = await poll(heldCalls, (calls) => calls.some((call) => call.knob === knob), 30_000);
  if (!held) throw new Error(`no call of knob ${knob} reached the stand-in`);
}

/** Lets the held calls of `knob` go on. */
export async function releaseHeld(knob: number): Promise<void> {
  await control('release', { knob });
}
