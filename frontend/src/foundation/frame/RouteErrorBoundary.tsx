// The error boundaries of the frame. Around routed content, a failed page shows its error state in
// place while the navigation, the top bar and the toasts stay usable; around an overlay of the
// frame (reader, palette, alerts, update dialog), a failed overlay stays away. Either tries again
// when the address changes.
import type { ReactNode } from 'react';
import { useLocation } from 'react-router';
import { ErrorBoundary } from '../ui/ErrorBoundary';

export function RouteErrorBoundary({ children }: { children?: ReactNode }) {
  const { pathname, search } = useLocation();
  return (
    <ErrorBoundary label="page" resetKey={`${pathname}${search}`} className="min-h-[50vh]">
      {children}
    </ErrorBoundary>
  );
}

const stayAway = () => null;

export function OverlayErrorBoundary({ label, children }: { label: string; children?: ReactNode }) {
  const { pathname, search } = useLocation();
  return (
    <ErrorBoundary label={label} resetKey={`${pathname}${search}`} fallback={stayAway}>
      {children}
    </ErrorBoundary>
  );
}
