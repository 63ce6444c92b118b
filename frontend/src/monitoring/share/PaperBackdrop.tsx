import { useTranslation } from 'react-i18next';

/**
 * The share overlays' backdrop: the card's paper over the page; a click cancels. While `disabled`
 * (an action runs) a press on it does nothing and leaves the focus where it is; a disabled button
 * would let it fall to the page's body.
 */
export function PaperBackdrop({ onClick, disabled = false }: { onClick: () => void; disabled?: boolean }) {
  const { t } = useTranslation();
  return (
    <button
      type="button"
      aria-label={t('common.cancel')}
      aria-disabled={disabled || undefined}
      onMouseDown={(event) => {
        if (disabled) event.preventDefault();
      }}
      onClick={() => {
        if (!disabled) onClick();
      }}
      className={`absolute inset-0 bg-[#f3ead8]/88 ${disabled ? 'cursor-wait' : 'cursor-default'}`}
    />
  );
}
