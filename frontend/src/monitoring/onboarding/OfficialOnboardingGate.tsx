// The guard of "/app": a newcomer is sent to the official catalogue before the workspace opens.
// It decides once per mount, so moving around inside "/app" asks nothing.
import { Loader2 } from 'lucide-react';
import { useEffect, useState, type ReactNode } from 'react';
import { Navigate } from 'react-router';
import { resolveLandingRoute } from '../../foundation/auth/landingRoute';
import { OFFICIAL_ONBOARDING_PATH } from './landing';

type GateState = 'checking' | 'onboarding' | 'allowed';

export function OfficialOnboardingGate({ children }: { children?: ReactNode }) {
  const [state, setState] = useState<GateState>('checking');

  useEffect(() => {
    let live = true;
    void resolveLandingRoute().then((path) => {
      if (live) setState(path === OFFICIAL_ONBOARDING_PATH ? 'onboarding' : 'allowed');
    });
    return () => {
      live = false;
    };
  }, []);

  if (state === 'onboarding') return <Navigate to={OFFICIAL_ONBOARDING_PATH} replace />;
  if (state === 'allowed') return <>{children}</>;
  return (
    <div role="status" aria-busy="true" className="tex-linen flex h-full min-h-screen items-center justify-center">
      <Loader2 aria-hidden="true" size={28} className="animate-spin text-vel-muted" />
    </div>
  );
}
