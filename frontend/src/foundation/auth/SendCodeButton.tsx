import { useTranslation } from 'react-i18next';
import { mergeClassNames } from '../ui/mergeClassNames';
import { authFocusClassName } from './authControls';

export interface SendCodeButtonProps {
  onClick?: () => void;
  sending: boolean;
  sent: boolean;
  /** Seconds left before another send. */
  cooldown: number;
  /** Whether the e-mail field holds more than blanks. */
  emailReady: boolean;
  /** As a submit button it only submits its form. */
  type?: 'button' | 'submit';
}

export function SendCodeButton({ onClick, sending, sent, cooldown, emailReady, type = 'button' }: SendCodeButtonProps) {
  const { t } = useTranslation();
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
      onClick={type === 'button' ? onClick : undefined}
      disabled={!emailReady || sending || cooldown > 0}
      aria-busy={sending || undefined}
      className={mergeClassNames(
        'h-11 shrink-0 whitespace-nowrap rounded-md border border-[#3a2416] bg-[#f3ead8] px-3 text-[11px] font-semibold tabular-nums text-[#2b1810] transition-colors sm:text-xs',
        'enabled:hover:bg-[#eadcc0] disabled:cursor-not-allowed disabled:opacity-50',
        authFocusClassName,
      )}
    >
      {label}
    </button>
  );
}
