import { Navigate, useParams, useSearchParams } from 'react-router';
import { legacyTimelineTarget } from './intelRules';

/** The old timeline address of a monitor, sent on to the tab that shows the same things now. */
export function LegacyTimelineRedirect() {
  const { id } = useParams();
  const [params] = useSearchParams();
  return <Navigate to={legacyTimelineTarget(id, params.get('tab'), params.get('alertId'))} replace />;
}
