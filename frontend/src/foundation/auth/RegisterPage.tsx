// "/register": an e-mail code, a password and consent, then straight into a session.
import { useRef, useState, type FormEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { translate } from '../i18n/i18n';
import { registerAccount, sendRegisterCode } from './authApi';
import {
  AuthField,
  AuthLink,
  CodeInput,
  EmailInput,
  ErrorBox,
  FieldNote,
  NewPasswordInput,
  PrimaryButton,
} from './authControls';
import { AuthLayout } from './AuthLayout';
import { useSignIn } from './completeSignIn';
import { failureStatus, failureText } from './failureText';
import { ResendCountdownNote, SendCodeButton } from './SendCodeButton';
import { focusAfterSend, useCodeSender } from './useCodeSender';

const CONSENT_LINK =
  'font-medium text-[#2b1810] underline decoration-[#2b1810]/30 underline-offset-[3px] hover:decoration-[#2b1810]';

/** Chinese and Japanese set the consent line without spaces between its pieces. */
function wordGap(language: string): string {
  return language === 'zh-CN' || language === 'ja' ? '' : ' ';
}

export function RegisterPage() {
  const { t, i18n } = useTranslation();
  const gap = wordGap(i18n.language);
  const runSignIn = useSignIn();
  const sender = useCodeSender(sendRegisterCode);

  const [email, setEmail] = useState('');
  const [code, setCode] = useState('');
  const [password, setPassword] = useState('');
  const [confirmPassword, setConfirmPassword] = useState('');
  const [consent, setConsent] = useState(false);
  const [submitting, setSubmitting] = useState(false);
  const [alreadyRegistered, setAlreadyRegistered] = useState(false);
  const [error, setError] = useState('');
  const codeField = useRef<HTMLInputElement>(null);

  async function sendCode() {
    if (sender.sending) return;
    setError('');
    setAlreadyRegistered(false);
    const outcome = await sender.send(email.trim());
    if (!outcome) return;
    if (!outcome.ok && failureStatus(outcome.failure) === 409) setAlreadyRegistered(true);
    else if (!outcome.ok) setError(failureText(outcome.failure, 'auth.sendFailed'));
    focusAfterSend(outcome, codeField.current);
  }

  async function submit(event: FormEvent) {
    event.preventDefault();
    if (submitting) return;
    setError('');
    // Consent is asked for before the code.
    if (!consent) {
      setError(translate('auth.acceptTermsRequired'));
      return;
    }
    if (!sender.sent) {
      setError(translate('auth.requestCodeFirst'));
      return;
    }
    setSubmitting(true);
    try {
      // Sent as typed: the service compares the two.
      await runSignIn(() => registerAccount({ email: email.trim(), code, password, confirmPassword }));
    } catch (failure) {
      setError(failureText(failure, 'auth.registerFailed'));
    } finally {
      setSubmitting(false);
    }
  }

  return (
    <AuthLayout title={t('auth.register')} subtitle={t('auth.registerSubtitle')}>
      <form className="flex flex-col gap-5" onSubmit={submit}>
        <ErrorBox>{error}</ErrorBox>
        <AuthField
          id="register-email"
          label={t('auth.email')}
          required
          hint={
            <>
              {alreadyRegistered && (
                <p role="status" className="text-xs leading-relaxed text-[#2b1810]/80">
                  {t('auth.emailAlreadyRegistered')}{' '}
                  <AuthLink to="/login">{t('auth.goLogin')}</AuthLink>
                </p>
              )}
              {sender.sent && <FieldNote>{t('auth.codeSentRegister')}</FieldNote>}
              {sender.sent && <ResendCountdownNote seconds={sender.cooldown} />}
            </>
          }
        >
          <div className="flex gap-2">
            <EmailInput
              id="register-email"
              value={email}
              onChange={(event) => {
                setEmail(event.target.value);
                setAlreadyRegistered(false);
              }}
            />
            <SendCodeButton sender={sender} onClick={() => void sendCode()} emailReady={email.trim() !== ''} />
          </div>
        </AuthField>
        <AuthField id="register-code" label={t('auth.codeLabel')} required>
          <CodeInput ref={codeField} id="register-code" required value={code} onChange={setCode} />
        </AuthField>
        <AuthField id="register-password" label={t('auth.passwordMin')} required>
          <NewPasswordInput
            id="register-password"
            placeholder={t('auth.passwordPlaceholder')}
            value={password}
            onChange={(event) => setPassword(event.target.value)}
          />
        </AuthField>
        <AuthField id="register-confirm" label={t('auth.confirmPassword')} required>
          <NewPasswordInput
            id="register-confirm"
            placeholder={t('auth.confirmPlaceholder')}
            value={confirmPassword}
            onChange={(event) => setConfirmPassword(event.target.value)}
          />
        </AuthField>
        <div className="flex items-start gap-2.5 text-[13px] leading-relaxed text-[#2b1810]/80">
          <input
            id="register-consent"
            type="checkbox"
            checked={consent}
            onChange={(event) => setConsent(event.target.checked)}
            className="mt-[3px] size-4 shrink-0 cursor-pointer accent-[#3a2416]"
          />
          <label htmlFor="register-consent" className="cursor-pointer">
            {t('auth.acceptTerms')}
            {gap}
            <a href="/legal/terms" target="_blank" rel="noopener noreferrer" className={CONSENT_LINK}>
              {t('auth.termsOfService')}
            </a>
            {gap}
            {t('auth.conjunctionAnd')}
            {gap}
            <a href="/legal/privacy" target="_blank" rel="noopener noreferrer" className={CONSENT_LINK}>
              {t('auth.privacyPolicy')}
            </a>
          </label>
        </div>
        <PrimaryButton busy={submitting}>
          {submitting ? t('common.submitting') : t('auth.registerSubmit')}
        </PrimaryButton>
      </form>
      <p className="mt-7 text-center text-[13px]">
        <AuthLink to="/login">{t('auth.hasAccount')}</AuthLink>
      </p>
    </AuthLayout>
  );
}
