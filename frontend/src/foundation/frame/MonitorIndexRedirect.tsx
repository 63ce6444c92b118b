import { Navigate, useParams } from 'react-router';
import { developmentsPath } from './monitorPaths';

/**
 * A monitor's own path opens its developments tab. Built from the decoded id rather than as a
 * relative link, which would encode an already encoded id ("%2F") a second time.
 */
export function MonitorIndexRedirect() {
  const { id = '' } = useParams();
  return <Navigate to={developmentsPath(id)} replace />;
}
