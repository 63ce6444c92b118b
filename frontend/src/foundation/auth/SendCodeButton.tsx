import { useTranslation } from 'react-i18next';
import { busyControlProps } from '../ui/busyControl';
import { joinClassNames } from '../ui/mergeClassNames';
import { authFocusClassName, FieldNote } from './authControls';
import type { CodeSender } from './useCodeSender';

export interface SendCodeButtonProps {
  sender: CodeSender;
  onClick?: () => void;
  /** Whether the e-mail field holds more than blanks. */
  emailReady: boolean;
  /** As a submit button it only submits its form. */
  type?: 'button' | 'submit';
}

export function SendCodeButton({ sender, onClick, emailReady, type = 'button' }: SendCodeButtonProps) {
  const { t } = useTranslation();
  const { sending, sent, cooldown } = sender;
  const label = sending
    ? t('common.sending')
    : cooldown > 0
      ? t('auth.resendInSeconds', { seconds: cooldown })
      : sent
        ? t('auth.resendCode')
        : t('auth.sendCode');
  return (
    <button
      type={type}
      {...busyControlProps({
        busy: sending,
        disabled: !emailReady || cooldown > 0,
        onClick: type === 'button' ? onClick : undefined,
      })}
      className={joinClassNames(
        'h-11 shrink-0 whitespace-nowrap rounded-md border border-[#3a2416] bg-[#f3ead8] px-3 text-[11px] font-semibold tabular-nums text-[#2b1810] transition-colors sm:text-xs',
        'enabled:hover:bg-[#eadcc0] disabled:cursor-not-allowed disabled:opacity-50',
        authFocusClassName,
      )}
    >
      {label}
    </button>
  );
}

/** The note under a code field while the cooldown runs. */
export function ResendCountdownNote({ seconds }: { seconds: number }) {
  const { t } = useTranslation();
  if (seconds <= 0) return null;
  return <FieldNote muted>{t('auth.resendInSeconds', { seconds })}</FieldNote>;
}
