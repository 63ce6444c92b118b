// The page's route table. Every redirect replaces the current history entry; the address the page
// opens at is taken to where the redirects and the sign-in guard lead before the first render
// (routeRules).
import { createRoutesFromElements, Route, useRoutes } from 'react-router';
import { ForgotPasswordPage } from '../foundation/auth/ForgotPasswordPage';
import { ImpersonatePage } from '../foundation/auth/ImpersonatePage';
import { PrivacyPage, TermsPage } from '../foundation/auth/LegalPages';
import { LoginPage } from '../foundation/auth/LoginPage';
import { RegisterPage } from '../foundation/auth/RegisterPage';
import { AppLayout } from '../foundation/frame/AppLayout';
import { GuestOnly } from '../foundation/frame/guards';
import { developmentsPath } from '../foundation/frame/monitorPaths';
import '../monitoring/monitoringModule';
import { ProfilePage } from '../foundation/profile/ProfilePage';
import { HomePage } from '../monitoring/home/HomePage';
import { DevelopmentsTab } from '../monitoring/intel/DevelopmentsTab';
import { EvidenceTab } from '../monitoring/intel/EvidenceTab';
import { GateDecisionsTab } from '../monitoring/intel/GateDecisionsTab';
import { LegacyTimelineRedirect } from '../monitoring/intel/LegacyTimelineRedirect';
import { MonitorIntelLayout } from '../monitoring/intel/MonitorIntelLayout';
import { ManagePage } from '../monitoring/manage/ManagePage';
import { OfficialOnboardingGate } from '../monitoring/onboarding/OfficialOnboardingGate';
import { OfficialOnboardingPage } from '../monitoring/onboarding/OfficialOnboardingPage';
import { MonitorsPage } from '../monitoring/overview/MonitorsPage';
import { MonitorSettingsRoute } from '../monitoring/settings/MonitorSettingsRoute';
import { MonitorRouteLayout } from '../monitoring/workspace/MonitorRouteLayout';
import { NotificationDetailPage } from '../notifications/pages/NotificationDetailPage';
import { NotificationsPage } from '../notifications/pages/NotificationsPage';
import { redirectTo, signedInOnly } from './routeRules';

export const APP_ROUTES = createRoutesFromElements(
  <>
    <Route path="/login" element={<GuestOnly><LoginPage /></GuestOnly>} />
    <Route path="/register" element={<GuestOnly><RegisterPage /></GuestOnly>} />
    <Route path="/forgot-password" element={<GuestOnly><ForgotPasswordPage /></GuestOnly>} />
    <Route path="/impersonate" element={<ImpersonatePage />} />
    <Route path="/legal/terms" element={<TermsPage />} />
    <Route path="/legal/privacy" element={<PrivacyPage />} />
    <Route path="/app/official-onboarding" {...signedInOnly(<OfficialOnboardingPage />)} />
    <Route
      path="/app"
      {...signedInOnly(
        <OfficialOnboardingGate>
          <AppLayout />
        </OfficialOnboardingGate>,
      )}
    >
      <Route index {...redirectTo('/app/home')} />
      <Route path="home" element={<HomePage />} />
      <Route path="notifications" element={<NotificationsPage />} />
      <Route path="notifications/:id" element={<NotificationDetailPage />} />
      <Route path="monitors/new" {...redirectTo('/app/monitors/manage')} />
      <Route path="monitors/manage" element={<ManagePage />} />
      <Route path="monitors/:id/settings" element={<MonitorSettingsRoute />} />
      <Route path="monitors/:id/timeline" element={<LegacyTimelineRedirect />} />
      <Route element={<MonitorRouteLayout />}>
        <Route path="monitors/:id" element={<MonitorIntelLayout />}>
          {/* Built from the decoded id: a relative link would encode an encoded id ("%2F") again. */}
          <Route index {...redirectTo(({ id = '' }) => developmentsPath(id))} />
          <Route path="developments" element={<DevelopmentsTab />} />
          <Route path="decisions" element={<GateDecisionsTab />} />
          <Route path="evidence" element={<EvidenceTab />} />
        </Route>
        <Route path="monitors" element={<MonitorsPage />} />
      </Route>
      <Route path="sources" {...redirectTo('/app/monitors')} />
      <Route path="me" element={<ProfilePage />} />
    </Route>
    <Route path="/" {...redirectTo('/app/home')} />
    <Route path="*" {...redirectTo('/app/home')} />
  </>,
);

export function AppRoutes() {
  return useRoutes(APP_ROUTES);
}
