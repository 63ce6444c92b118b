// "/forgot-password": a code by e-mail, then the new password. The page moves once from the
// e-mail step to the reset step and stays there, also after the reset succeeded.
import { useRef, useState, type FormEvent } from 'react';
import { flushSync } from 'react-dom';
import { useTranslation } from 'react-i18next';
import { translate } from '../i18n/i18n';
import { confirmPasswordReset, sendPasswordResetCode } from './authApi';
import {
  AuthField,
  AuthLink,
  CodeInput,
  EmailInput,
  ErrorBox,
  InfoBox,
  NewPasswordInput,
  PrimaryButton,
} from './authControls';
import { AuthLayout } from './AuthLayout';
import { failureText } from './failureText';
import { ResendCountdownNote, SendCodeButton } from './SendCodeButton';
import { focusAfterSend, useCodeSender, type SendOutcome } from './useCodeSender';

type ResetStep = 'email' | 'reset';

export function ForgotPasswordPage() {
  const { t } = useTranslation();
  const sender = useCodeSender(sendPasswordResetCode);
  const [step, setStep] = useState<ResetStep>('email');
  const [email, setEmail] = useState('');
  const [code, setCode] = useState('');
  const [newPassword, setNewPassword] = useState('');
  const [info, setInfo] = useState('');
  const [error, setError] = useState('');
  const [submitting, setSubmitting] = useState(false);
  const emailField = useRef<HTMLInputElement>(null);
  const codeField = useRef<HTMLInputElement>(null);

  async function send(): Promise<SendOutcome | null> {
    const outcome = await sender.send(email.trim());
    if (!outcome) return null;
    if (outcome.ok) setInfo(translate('auth.resetCodeSent'));
    else setError(failureText(outcome.failure, 'auth.sendFailed'));
    return outcome;
  }

  /** The keyboard goes on to the code field, or on the e-mail step (refused as too frequent) to the address. */
  const focusAfter = (outcome: SendOutcome) => focusAfterSend(outcome, codeField.current ?? emailField.current);

  async function requestCode(event: FormEvent) {
    event.preventDefault();
    if (sender.sending) return;
    setError('');
    setInfo('');
    const outcome = await send();
    if (!outcome) return;
    // The reset step is drawn before the keyboard moves into its code field.
    if (outcome.ok) flushSync(() => setStep('reset'));
    focusAfter(outcome);
  }

  async function resendCode() {
    if (sender.sending) return;
    setError('');
    const outcome = await send();
    if (outcome) focusAfter(outcome);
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
    <EmailInput ref={emailField} id="reset-email" value={email} onChange={(event) => setEmail(event.target.value)} />
  );
  const sendButton = (type: 'button' | 'submit') => (
    <SendCodeButton
      sender={sender}
      type={type}
      onClick={type === 'button' ? () => void resendCode() : undefined}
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
            hint={<ResendCountdownNote seconds={sender.cooldown} />}
          >
            <div className="flex gap-2">
              <CodeInput ref={codeField} id="reset-code" required value={code} onChange={setCode} />
              {sendButton('button')}
            </div>
          </AuthField>
          <AuthField id="reset-password" label={t('auth.newPassword')}>
            <NewPasswordInput
              id="reset-password"
              value={newPassword}
              onChange={(event) => setNewPassword(event.target.value)}
            />
          </AuthField>
          <PrimaryButton busy={submitting} className="mt-1">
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
