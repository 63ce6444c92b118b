// The signed-in user's settings at "/app/me": profile, password and desktop preferences.
import { UserRound } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { useAppTopBar } from '../frame/appTopBar';
import { useSessionStore } from '../session/useSessionStore';
import { DesktopPreferences } from './DesktopPreferences';
import { ProfileForms } from './ProfileForms';
import { usePasswordForm } from './usePasswordForm';
import { useProfileForm } from './useProfileForm';

export function ProfilePage() {
  const { t } = useTranslation();
  const impersonation = useSessionStore((state) => state.impersonation);
  const profile = useProfileForm();
  const password = usePasswordForm();

  useAppTopBar(
    () => (
      <div className="flex items-baseline gap-2">
        <UserRound aria-hidden="true" className="size-4 self-center text-vel-muted" />
        <h1 className="font-serif text-base font-semibold text-vel-text">{t('profile.title')}</h1>
        <span className="text-xs text-vel-muted">{t('profile.subtitle')}</span>
      </div>
    ),
    [t],
  );

  return (
    <div className="h-full overflow-y-auto">
      <div className="mx-auto flex w-full max-w-5xl flex-col gap-5 px-4 py-6 md:px-8">
        <ProfileForms profile={profile} password={password} hidePassword={impersonation === true} />
        <DesktopPreferences />
      </div>
    </div>
  );
}
