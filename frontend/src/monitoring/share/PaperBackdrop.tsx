import { useTranslation } from 'react-i18next';

/** The share overlays' backdrop: the card's paper over the page; a click cancels. */
export function PaperBackdrop({ onClick, disabled = false }: { onClick: () => void; disabled?: boolean }) {
  const { t } = useTranslation();
  return (
    <button
      type="button"
      aria-label={t('common.cancel')}
      disabled={disabled}
      onClick={onClick}
      className="absolute inset-0 cursor-default bg-[#f3ead8]/88"
    />
  );
}
