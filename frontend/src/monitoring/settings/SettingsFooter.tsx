// The settings page's footer: where the edits stand, the quality-feedback link, Cancel and Save.
import { useTranslation } from 'react-i18next';
import { useMinWidth } from '../../foundation/hooks/useMinWidth';
import { Button } from '../../foundation/ui/Button';

const FOOTER_WIDE_MIN_WIDTH = 640;

export interface SettingsFooterProps {
  /** The status line, or null when there is nothing to report on. */
  status: string | null;
  official: boolean;
  /** Whether Save is offered at all: a loaded monitor of the user's own. */
  canSave: boolean;
  saveDisabled: boolean;
  /** A save is on its way: Save stays where the keyboard is, busy. */
  saving: boolean;
  cancelDisabled: boolean;
  onFeedback: () => void;
  onCancel: () => void;
  onSave: () => void;
}

export function SettingsFooter({
  status,
  official,
  canSave,
  saveDisabled,
  saving,
  cancelDisabled,
  onFeedback,
  onCancel,
  onSave,
}: SettingsFooterProps) {
  const { t } = useTranslation();
  // Below 640 px the link reads as underlined text on a line of its own under Cancel and Save; it is
  // placed there in the document too, so the Tab order follows what the eye sees.
  const wide = useMinWidth(FOOTER_WIDE_MIN_WIDTH);
  const feedback = (
    <Button
      variant="outline"
      size="sm"
      className={wide ? undefined : 'w-full justify-end border-0 px-1 underline underline-offset-4'}
      onClick={onFeedback}
    >
      {t('feedback.monitorQuality.actionReportMonitor')}
    </Button>
  );
  return (
    <footer className="mt-4 flex flex-wrap items-center gap-3 border-t border-vel-border/20 pt-4">
      {/* The status keeps at least 12 rem; when the buttons leave it less, they move to a line of their own. */}
      {status !== null && (
        <p role="status" className="min-w-[min(12rem,100%)] flex-1 text-sm text-vel-muted wrap-normal max-sm:basis-full">
          {status}
        </p>
      )}
      <div className="ml-auto flex flex-wrap items-center justify-end gap-2">
        {wide && feedback}
        <Button variant="outline" size="sm" disabled={cancelDisabled} onClick={onCancel}>
          {official ? t('common.back') : t('common.cancel')}
        </Button>
        {canSave && (
          <Button variant="primary" size="sm" disabled={saveDisabled} busy={saving} onClick={onSave}>
            {saving ? t('profile.saving') : t('common.save')}
          </Button>
        )}
        {!wide && feedback}
      </div>
    </footer>
  );
}
