/** The backdrop behind a modal overlay: the whole screen as a button that closes the overlay. */
export function OverlayBackdrop({ label, onClose, className }: { label: string; onClose: () => void; className: string }) {
  return (
    <button type="button" aria-label={label} onClick={onClose} className={`absolute inset-0 cursor-default ${className}`} />
  );
}
