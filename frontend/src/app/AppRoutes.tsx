// The page's route table. Every redirect replaces the current history entry.
import { Navigate, Route, Routes } from 'react-router';
import { ForgotPasswordPage } from '../foundation/auth/ForgotPasswordPage';
import { ImpersonatePage } from '../foundation/auth/ImpersonatePage';
import { PrivacyPage, TermsPage } from '../foundation/auth/LegalPages';
import { LoginPage } from '../foundation/auth/LoginPage';
import { RegisterPage } from '../foundation/auth/RegisterPage';
import { AppLayout } from '../foundation/frame/AppLayout';
import { GuestOnly, RequireAuth } from '../foundation/frame/guards';
import { MonitorIndexRedirect } from '../foundation/frame/MonitorIndexRedirect';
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

export function AppRoutes() {
  return (
    <Routes>
      <Route path="/login" element={<GuestOnly><LoginPage /></GuestOnly>} />
      <Route path="/register" element={<GuestOnly><RegisterPage /></GuestOnly>} />
      <Route path="/forgot-password" element={<GuestOnly><ForgotPasswordPage /></GuestOnly>} />
      <Route path="/impersonate" element={<ImpersonatePage />} />
      <Route path="/legal/terms" element={<TermsPage />} />
      <Route path="/legal/privacy" element={<PrivacyPage />} />
      <Route path="/app/official-onboarding" element={<RequireAuth><OfficialOnboardingPage /></RequireAuth>} />
      <Route
        path="/app"
        element={
          <RequireAuth>
            <OfficialOnboardingGate>
              <AppLayout />
            </OfficialOnboardingGate>
          </RequireAuth>
        }
      >
        <Route index element={<Navigate to="home" replace />} />
        <Route path="home" element={<HomePage />} />
        <Route path="notifications" element={<NotificationsPage />} />
        <Route path="notifications/:id" element={<NotificationDetailPage />} />
        <Route path="monitors/new" element={<Navigate to="/app/monitors/manage" replace />} />
        <Route path="monitors/manage" element={<ManagePage />} />
        <Route path="monitors/:id/settings" element={<MonitorSettingsRoute />} />
        <Route path="monitors/:id/timeline" element={<LegacyTimelineRedirect />} />
        <Route element={<MonitorRouteLayout />}>
          <Route path="monitors/:id" element={<MonitorIntelLayout />}>
            <Route index element={<MonitorIndexRedirect />} />
            <Route path="developments" element={<DevelopmentsTab />} />
            <Route path="decisions" element={<GateDecisionsTab />} />
            <Route path="evidence" element={<EvidenceTab />} />
          </Route>
          <Route path="monitors" element={<MonitorsPage />} />
        </Route>
        <Route path="sources" element={<Navigate to="/app/monitors" replace />} />
        <Route path="me" element={<ProfilePage />} />
      </Route>
      <Route path="/" element={<Navigate to="/app/home" replace />} />
      <Route path="*" element={<Navigate to="/app/home" replace />} />
    </Routes>
  );
}
