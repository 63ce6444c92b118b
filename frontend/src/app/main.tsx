import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { BrowserRouter } from 'react-router';
import '../foundation/i18n/i18n';
import '../foundation/styles/app.css';
import { AppRoot } from './AppRoot';
import { APP_ROUTES } from './AppRoutes';
import { openAtResolvedAddress } from './routeRules';

const container = document.getElementById('root');
if (container) {
  // The first page drawn is the one the address leads to, not each redirect on the way.
  openAtResolvedAddress(APP_ROUTES);
  // Every error boundary reports the failure it caught once, with its place; React's own report
  // would say it a second time.
  createRoot(container, { onCaughtError: () => undefined }).render(
    <StrictMode>
      <BrowserRouter>
        <AppRoot />
      </BrowserRouter>
    </StrictMode>,
  );
}
