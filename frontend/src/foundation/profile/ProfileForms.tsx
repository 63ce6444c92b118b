// The identity card, the account form and the password form of the settings page.
import { KeyRound, Languages, Mail, Shield, User } from 'lucide-react';
import { useRef } from 'react';
import { useTranslation } from 'react-i18next';
import type { LocaleCode } from '../i18n/locales';
import { TIME_ZONE_CHOICES } from '../time/timeZone';
import { Button } from '../ui/Button';
import { Field, Input } from '../ui/Input';
import { Select } from '../ui/Select';
import { userDisplayName, userInitials } from '../ui/userDisplay';
import { FormMessages, SettingsPanel } from './SettingsPanel';
import type { PasswordForm } from './usePasswordForm';
import type { ProfileForm } from './useProfileForm';

const LOCALE_CHOICES: ReadonlyArray<[LocaleCode, string]> = [
  ['zh-CN', 'profile.langZhCN'],
  ['en', 'profile.langEn'],
  ['ja', 'profile.langJa'],
  ['ko', 'profile.langKo'],
];

function languageKey(locale: string): string {
  return LOCALE_CHOICES.find(([code]) => code === locale && code !== 'en')?.[1] ?? 'profile.langEn';
}

const Divider = () => <span aria-hidden="true" className="hidden h-3 w-px bg-vel-border/40 sm:inline-block" />;

function IdentityCard({ form }: { form: ProfileForm }) {
  const { t } = useTranslation();
  const names = { email: form.email, username: form.drafts.username };
  return (
    <section className="terminal-panel flex items-center gap-4 rounded-2xl px-5 py-5">
      <span className="tex-leather flex size-16 shrink-0 items-center justify-center rounded-xl font-serif text-xl text-vel-on-accent">
        {userInitials(names)}
      </span>
      <div className="min-w-0 flex-1">
        <p className="truncate font-serif text-xl font-semibold text-vel-text">{userDisplayName(names)}</p>
        <p className="mt-1 flex flex-wrap items-center gap-x-3 gap-y-1 text-xs text-vel-muted">
          <span className="inline-flex min-w-0 max-w-full items-center gap-1 wrap-anywhere">
            <Mail aria-hidden="true" className="size-3.5 shrink-0" />
            {form.email || '—'}
          </span>
          <Divider />
          <span>{form.drafts.timeZone || '—'}</span>
          <Divider />
          <span className="inline-flex items-center gap-1">
            <Languages aria-hidden="true" className="size-3.5" />
            {t(languageKey(form.drafts.locale))}
          </span>
        </p>
      </div>
      {form.dirty && (
        <span className="shrink-0 rounded-full border border-vel-gold/40 bg-vel-gold/10 px-2.5 py-0.5 text-[11px] font-medium text-vel-text">
          {t('profile.unsaved')}
        </span>
      )}
    </section>
  );
}

function AccountForm({ form }: { form: ProfileForm }) {
  const { t } = useTranslation();
  const submit = useRef<HTMLButtonElement>(null);
  return (
    <SettingsPanel icon={<User className="size-4" />} title={t('profile.accountTitle')} hint={t('profile.accountHint')}>
      <form className="flex flex-col gap-4" onSubmit={(event) => void form.save(event)} noValidate>
        <FormMessages {...form.messages} submit={submit} />
        <Field label={t('profile.username')} id="profile-username">
          <Input
            id="profile-username"
            value={form.drafts.username}
            onChange={(event) => form.setUsername(event.target.value)}
            placeholder={t('profile.displayNamePlaceholder')}
            maxLength={64}
            autoComplete="username"
          />
        </Field>
        <Field label={t('profile.email')} id="profile-email">
          <Input id="profile-email" value={form.email} readOnly disabled className="text-vel-muted" />
        </Field>
        <div className="grid gap-4 sm:grid-cols-2">
          <Field label={t('profile.timezone')} id="profile-timezone">
            <Select id="profile-timezone" value={form.drafts.timeZone} onChange={(change) => form.setTimeZone(change.target.value)}>
              {TIME_ZONE_CHOICES.map((zone) => (
                <option key={zone} value={zone}>
                  {zone}
                </option>
              ))}
            </Select>
          </Field>
          <Field label={t('profile.language')} id="profile-locale">
            <Select
              id="profile-locale"
              value={form.drafts.locale}
              onChange={(change) => form.setLocale(change.target.value as LocaleCode)}
            >
              {LOCALE_CHOICES.map(([code, key]) => (
                <option key={code} value={code}>
                  {t(key)}
                </option>
              ))}
            </Select>
          </Field>
        </div>
        <div className="flex justify-end border-t border-vel-border/20 pt-4">
          <Button ref={submit} type="submit" variant="primary" busy={form.saving} disabled={!form.dirty}>
            {t(form.saving ? 'profile.saving' : 'profile.save')}
          </Button>
        </div>
      </form>
    </SettingsPanel>
  );
}

function PasswordFormPanel({ form }: { form: PasswordForm }) {
  const { t } = useTranslation();
  const submit = useRef<HTMLButtonElement>(null);
  return (
    <SettingsPanel icon={<Shield className="size-4" />} title={t('profile.security')} hint={t('profile.securityHint')}>
      <form className="flex flex-col gap-4" onSubmit={(event) => void form.submit(event)} noValidate>
        <FormMessages {...form.messages} submit={submit} />
        <Field label={t('profile.oldPassword')} id="profile-old-password">
          <Input
            id="profile-old-password"
            type="password"
            value={form.oldPassword}
            onChange={(event) => form.setOldPassword(event.target.value)}
            placeholder={t('profile.oldPasswordPlaceholder')}
            autoComplete="current-password"
          />
        </Field>
        <Field label={t('profile.newPassword')} id="profile-new-password">
          <Input
            id="profile-new-password"
            type="password"
            value={form.newPassword}
            onChange={(event) => form.setNewPassword(event.target.value)}
            placeholder={t('auth.passwordPlaceholder')}
            autoComplete="new-password"
          />
        </Field>
        <div className="flex items-center justify-between gap-3 border-t border-vel-border/20 pt-4">
          <span className="inline-flex items-center gap-1.5 text-xs text-vel-muted">
            <KeyRound aria-hidden="true" className="size-3.5" />
            {t('profile.passwordHint')}
          </span>
          <Button ref={submit} type="submit" variant="primary" busy={form.busy} disabled={!form.canSubmit}>
            {t(form.busy ? 'profile.updatingPassword' : 'profile.updatePassword')}
          </Button>
        </div>
      </form>
    </SettingsPanel>
  );
}

export function ProfileForms({
  profile,
  password,
  hidePassword,
}: {
  profile: ProfileForm;
  password: PasswordForm;
  hidePassword: boolean;
}) {
  return (
    <>
      <IdentityCard form={profile} />
      <div className="grid gap-5 lg:grid-cols-2">
        <AccountForm form={profile} />
        {!hidePassword && <PasswordFormPanel form={password} />}
      </div>
    </>
  );
}
