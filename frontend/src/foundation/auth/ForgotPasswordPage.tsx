// "/forgot-password": a code by e-mail, then the new password. The page moves once from the
// e-mail step to the reset step and stays there, also after the reset succeeded.
import { useState, type FormEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { translate } from '../i18n/i18n';
import { confirmPasswordReset, sendPasswordResetCode } from './authApi';
import {
  AuthField,
  AuthInput,
  AuthLink,
  CodeInput,
  ErrorBox,
  FieldNote,
  InfoBox,
  MIN_PASSWORD_LENGTH,
  PrimaryButton,
} from './authControls';
import { AuthLayout } from './AuthLayout';
import { failureStatus, failureText } from './failureText';
import { SendCodeButton } from './SendCodeButton';
import { useResendCooldown } from './useResendCooldown';

type ResetStep = 'email' | 'reset';

export function ForgotPasswordPage() {
  const { t } = useTranslation();
  const cooldown = useResendCooldown();
  const [step, setStep] = useState<ResetStep>('email');
  const [email, setEmail] = useState('');
  const [code, setCode] = useState('');
  const [newPassword, setNewPassword] = useState('');
  const [info, setInfo] = useState('');
  const [error, setError] = useState('');
  const [submitting, setSubmitting] = useState(false);
  const [resending, setResending] = useState(false);
  const [sent, setSent] = useState(false);

  async function send(): Promise<boolean> {
    setResending(true);
    try {
      await sendPasswordResetCode(email.trim());
      setInfo(translate('auth.resetCodeSent'));
      setSent(true);
      cooldown.startCooldown();
      return true;
    } catch (failure) {
      if (failureStatus(failure) === 429) cooldown.startCooldown();
      setError(failureText(failure, 'auth.sendFailed'));
      return false;
    } finally {
      setResending(false);
    }
  }

  async function requestCode(event: FormEvent) {
    event.preventDefault();
    if (resending) return;
    setError('');
    setInfo('');
    if (await send()) setStep('reset');
  }

  async function resendCode() {
    if (resending) return;
    setError('');
    await send();
  }

  async function resetPassword(event: FormEvent) {
    event.preventDefault();
    if (submitting) return;
    setError('');
    setInfo('');
    setSubmitting(true);
    try {
      await confirmPasswordReset({ email: email.trim(), code, newPassword });
      setInfo(translate('auth.resetSuccess'));
    } catch (failure) {
      setError(failureText(failure, 'auth.resetFailed'));
    } finally {
      setSubmitting(false);
    }
  }

  const emailInput = (
    <AuthInput
      id="reset-email"
      type="email"
      required
      autoComplete="email"
      placeholder={t('auth.emailPlaceholder')}
      value={email}
      onChange={(event) => setEmail(event.target.value)}
    />
  );
  const sendButton = (type: 'button' | 'submit') => (
    <SendCodeButton
      type={type}
      onClick={type === 'button' ? () => void resendCode() : undefined}
      sending={resending}
      sent={sent}
      cooldown={cooldown.remaining}
      emailReady={email.trim() !== ''}
    />
  );

  return (
    <AuthLayout title={t('auth.forgotPassword')} subtitle={t('auth.forgotSubtitle')}>
      <div className="mb-5 flex flex-col gap-3 empty:hidden">
        <ErrorBox>{error}</ErrorBox>
        <InfoBox>{info}</InfoBox>
      </div>
      {step === 'email' ? (
        <form className="flex flex-col gap-5" onSubmit={requestCode}>
          <AuthField id="reset-email" label={t('auth.email')} required>
            <div className="flex gap-2">
              {emailInput}
              {sendButton('submit')}
            </div>
          </AuthField>
        </form>
      ) : (
        <form className="flex flex-col gap-5" onSubmit={resetPassword}>
          <AuthField id="reset-email" label={t('auth.email')}>
            {emailInput}
          </AuthField>
          <AuthField
            id="reset-code"
            label={t('auth.codeLabel')}
            hint={
              cooldown.remaining > 0 && (
                <FieldNote muted>{t('auth.resendInSeconds', { seconds: cooldown.remaining })}</FieldNote>
              )
            }
          >
            <div className="flex gap-2">
              <CodeInput id="reset-code" required value={code} onChange={setCode} />
              {sendButton('button')}
            </div>
          </AuthField>
          <AuthField id="reset-password" label={t('auth.newPassword')}>
            <AuthInput
              id="reset-password"
              type="password"
              required
              minLength={MIN_PASSWORD_LENGTH}
              autoComplete="new-password"
              value={newPassword}
              onChange={(event) => setNewPassword(event.target.value)}
            />
          </AuthField>
          <PrimaryButton disabled={submitting} aria-busy={submitting || undefined} className="mt-1">
            {submitting ? t('common.submitting') : t('auth.resetPassword')}
          </PrimaryButton>
        </form>
      )}
      <p className="mt-7 text-center text-[13px]">
        <AuthLink to="/login">{t('auth.backToLogin')}</AuthLink>
      </p>
    </AuthLayout>
  );
}
