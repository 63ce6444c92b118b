// The windows that the views ask the monitor endpoints for.

/** The manage page's list, and the list's query when none is given. */
export const MANAGE_MONITORS_QUERY = '?recentHours=2160';
/** The workspace list and the overview. */
export const MONITOR_LIST_QUERY = 'recentHours=168';
/** The home board's monitors, metrics and feed. */
export const HOME_WINDOW_QUERY = '?recentHours=24';
export const BRIEF_PROFILE = 'weekly_rolling';
/** The overview's weekly brief. */
export const OVERVIEW_INTELLIGENCE_QUERY = `?recentHours=168&briefProfile=${BRIEF_PROFILE}`;
/** The brief behind the share menu. */
export const WEEKLY_BRIEF_QUERY = `?recentHours=2160&briefProfile=${BRIEF_PROFILE}`;
export const EVIDENCE_PAGE_SIZE = 30;
