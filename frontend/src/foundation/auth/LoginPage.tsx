// "/login": sign-in by password or by a code sent by e-mail, and with Google.
import { useRef, useState, type FormEvent, type RefObject } from 'react';
import { useTranslation } from 'react-i18next';
import { useLocation } from 'react-router';
import { focusedElement } from '../ui/focusedElement';
import { joinClassNames } from '../ui/mergeClassNames';
import { loginWithCode, loginWithPassword, sendLoginCode } from './authApi';
import {
  AuthField,
  AuthInput,
  AuthLink,
  CODE_LENGTH,
  CodeInput,
  EmailInput,
  ErrorBox,
  FieldNote,
  PrimaryButton,
  authFocusClassName,
} from './authControls';
import { AuthLayout } from './AuthLayout';
import { useSignIn } from './completeSignIn';
import { failureText } from './failureText';
import { GoogleSignInButton, googleClientId } from './GoogleSignInButton';
import { signInReturnPath } from './returnPath';
import { ResendCountdownNote, SendCodeButton } from './SendCodeButton';
import { focusAfterSend, useCodeSender } from './useCodeSender';

type LoginMode = 'password' | 'otp';

const MODES: ReadonlyArray<{ mode: LoginMode; labelKey: string }> = [
  { mode: 'password', labelKey: 'auth.passwordMode' },
  { mode: 'otp', labelKey: 'auth.otpMode' },
];

/** Label of the sign-in buttons while a sign-in runs. */
const SIGNING_IN = '…';

/** A form's sign-in button: while the sign-in runs it shows "…", keeps its name and reads as busy. */
function SignInButton({ submitting, disabled = false }: { submitting: boolean; disabled?: boolean }) {
  const { t } = useTranslation();
  const name = t('auth.login');
  return (
    <PrimaryButton busy={submitting} disabled={disabled} aria-label={submitting ? name : undefined} className="mt-1">
      {submitting ? SIGNING_IN : name}
    </PrimaryButton>
  );
}

/**
 * After a refused sign-in the keyboard goes back to the field to correct, its text selected so
 * typing replaces it: from the sign-in button (which held it while the sign-in ran), from
 * nowhere, or from the field itself. A user who went on to another field meanwhile
 * keeps it.
 */
function returnToField(field: HTMLInputElement | null, form: HTMLFormElement): void {
  const active = focusedElement();
  const fromButton = active instanceof HTMLButtonElement && form.contains(active);
  if (!field || (active && active !== field && !fromButton)) return;
  field.focus();
  field.select();
}

export function LoginPage() {
  const { t } = useTranslation();
  const location = useLocation();
  const returnPath = signInReturnPath(location.state, location.search);
  const runSignIn = useSignIn();
  const sender = useCodeSender(sendLoginCode);

  const [mode, setMode] = useState<LoginMode>('password');
  const [passwordEmail, setPasswordEmail] = useState('');
  const [password, setPassword] = useState('');
  const [codeEmail, setCodeEmail] = useState('');
  const [code, setCode] = useState('');
  const [submitting, setSubmitting] = useState(false);
  const [error, setError] = useState('');
  const passwordField = useRef<HTMLInputElement>(null);
  const codeField = useRef<HTMLInputElement>(null);

  function switchMode(next: LoginMode) {
    if (next === mode) return;
    setMode(next);
    setError('');
    setCode('');
    sender.reset();
  }

  async function signIn(
    event: FormEvent<HTMLFormElement>,
    call: () => ReturnType<typeof loginWithPassword>,
    toCorrect: RefObject<HTMLInputElement | null>,
  ) {
    event.preventDefault();
    if (submitting) return;
    const form = event.currentTarget;
    setError('');
    setSubmitting(true);
    try {
      await runSignIn(call, returnPath);
    } catch (failure) {
      setError(failureText(failure, 'auth.loginFailed'));
      returnToField(toCorrect.current, form);
    } finally {
      setSubmitting(false);
    }
  }

  async function sendCode() {
    if (sender.sending) return;
    setError('');
    const outcome = await sender.send(codeEmail.trim());
    // A send answered after a switch of tabs belongs to the form that was left.
    if (!outcome) return;
    if (!outcome.ok) setError(failureText(outcome.failure, 'auth.sendFailed'));
    focusAfterSend(outcome, codeField.current);
  }

  return (
    <AuthLayout title={t('auth.login')} subtitle={t('auth.loginSubtitle')}>
      <nav aria-label={t('auth.loginModeNav')} className="mb-6 flex gap-7 border-b border-[#3a2416]/15">
        {MODES.map((item) => {
          const active = item.mode === mode;
          return (
            <button
              key={item.mode}
              type="button"
              aria-pressed={active}
              onClick={() => switchMode(item.mode)}
              className={joinClassNames(
                'relative -mb-px pb-2.5 text-sm font-medium transition-colors',
                active ? 'text-[#2b1810]' : 'text-[#2b1810]/50 hover:text-[#2b1810]/80',
                authFocusClassName,
              )}
            >
              {t(item.labelKey)}
              {active && <span aria-hidden="true" className="absolute inset-x-0 bottom-0 h-[2px] bg-[#3a2416]" />}
            </button>
          );
        })}
      </nav>

      <div className="mb-5 empty:hidden">
        <ErrorBox>{error}</ErrorBox>
      </div>

      {mode === 'password' ? (
        <form className="flex flex-col gap-5" onSubmit={(event) => signIn(event, () => loginWithPassword(passwordEmail.trim(), password), passwordField)}>
          <AuthField id="login-email" label={t('auth.email')} required>
            <EmailInput id="login-email" value={passwordEmail} onChange={(event) => setPasswordEmail(event.target.value)} />
          </AuthField>
          <AuthField
            id="login-password"
            label={t('auth.password')}
            required
            aside={
              <AuthLink to="/forgot-password" quiet>
                {t('auth.forgotPasswordQuestion')}
              </AuthLink>
            }
          >
            <AuthInput
              ref={passwordField}
              id="login-password"
              type="password"
              required
              autoComplete="current-password"
              placeholder={t('auth.password')}
              value={password}
              onChange={(event) => setPassword(event.target.value)}
            />
          </AuthField>
          <SignInButton submitting={submitting} />
        </form>
      ) : (
        <form className="flex flex-col gap-5" onSubmit={(event) => signIn(event, () => loginWithCode(codeEmail.trim(), code), codeField)}>
          <AuthField
            id="login-code-email"
            label={t('auth.email')}
            required
            hint={
              sender.sent && (
                <>
                  <FieldNote>{t('auth.codeSentLogin')}</FieldNote>
                  <ResendCountdownNote seconds={sender.cooldown} />
                </>
              )
            }
          >
            <div className="flex gap-2">
              <EmailInput id="login-code-email" value={codeEmail} onChange={(event) => setCodeEmail(event.target.value)} />
              <SendCodeButton sender={sender} onClick={() => void sendCode()} emailReady={codeEmail.trim() !== ''} />
            </div>
          </AuthField>
          <AuthField id="login-code" label={t('auth.codeLabel')} required>
            <CodeInput ref={codeField} id="login-code" required value={code} onChange={setCode} />
          </AuthField>
          <SignInButton submitting={submitting} disabled={code.length !== CODE_LENGTH} />
        </form>
      )}

      {googleClientId() !== '' && (
        <>
          <div className="my-7 flex items-center gap-4 text-xs text-[#2b1810]/45">
            <span aria-hidden="true" className="h-px flex-1 bg-[#3a2416]/15" />
            {t('auth.orDivider')}
            <span aria-hidden="true" className="h-px flex-1 bg-[#3a2416]/15" />
          </div>
          <GoogleSignInButton from={returnPath} />
        </>
      )}

      <p className="mt-7 text-center text-[13px]">
        <AuthLink to="/register">{t('auth.noAccount')}</AuthLink>
      </p>
    </AuthLayout>
  );
}
