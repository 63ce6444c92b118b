import { normalizeTimeZone } from '../time/timeZone';
import { useSessionStore } from './useSessionStore';

/** The signed-in user's zone, normalised; the default zone without a session. */
export function useUserTimeZone(): string {
  return normalizeTimeZone(useSessionStore((state) => state.user?.timeZone));
}
