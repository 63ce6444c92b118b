import { useCallback, useMemo } from 'react';
import { useTranslation } from 'react-i18next';
import { RouteErrorBoundary } from '../../foundation/frame/RouteErrorBoundary';
import { Outlet, useLocation, useMatch, useNavigate, useSearchParams } from 'react-router';
import { monitorOverviewPath } from '../../foundation/frame/monitorPaths';
import { useLatest } from '../../foundation/hooks/useLatest';
import { MonitorWorkspaceFrame } from './MonitorWorkspaceFrame';
import { useMonitorList } from './useMonitorList';
import { visibleMonitors, type WorkspaceOutletContext } from './workspaceOutlet';

/** The monitor workspace: its list, loaded on entry and refreshed every minute, beside its pages. */
export function MonitorRouteLayout() {
  const { i18n } = useTranslation();
  const { rows, setRows, listLoading, listError } = useMonitorList(i18n.language);
  const monitorRoute = useMatch('/app/monitors/:id/*');
  const [searchParams] = useSearchParams();
  const currentId = monitorRoute?.params.id ?? searchParams.get('monitor');
  const monitors = useMemo(() => visibleMonitors(rows), [rows]);

  const navigate = useNavigate();
  const location = useLocation();
  const whereRef = useLatest({ location, onMonitorRoute: monitorRoute !== null });

  // Stable across drawings, so the memoised rows are not drawn again for a new callback.
  const onSelect = useCallback(
    (id: string) => {
      const { location: here, onMonitorRoute } = whereRef.current;
      if (onMonitorRoute) {
        void navigate(monitorOverviewPath(id));
        return;
      }
      const params = new URLSearchParams(here.search);
      params.set('monitor', id);
      void navigate({ pathname: here.pathname, search: `?${params.toString()}` }, { replace: true });
    },
    [navigate, whereRef],
  );

  const context = useMemo<WorkspaceOutletContext>(
    () => ({ rows, setRows, listLoading, listError }),
    [rows, setRows, listLoading, listError],
  );

  return (
    <MonitorWorkspaceFrame
      monitors={monitors}
      currentId={currentId}
      onSelect={onSelect}
      listLoading={listLoading}
    >
      <RouteErrorBoundary>
        <Outlet context={context} />
      </RouteErrorBoundary>
    </MonitorWorkspaceFrame>
  );
}
