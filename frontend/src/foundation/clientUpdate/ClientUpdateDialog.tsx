// Offers or forces a newer client, and follows the shell's updater through download and install.
import { useRef } from 'react';
import { createPortal } from 'react-dom';
import { useTranslation } from 'react-i18next';
import { openExternalUrl } from '../desktop/desktopBridge';
import { Button } from '../ui/Button';
import { DIALOG_PANEL, DialogBody } from '../ui/DialogBody';
import { OverlayBackdrop } from '../ui/OverlayBackdrop';
import { OVERLAY_LAYER } from '../ui/overlayLayers';
import { useFocusLayer } from '../ui/useFocusLayer';
import { UpdateProgressBar } from './UpdateProgressBar';
import { isOfferPhase, isWorkingPhase, offersUpdate, useClientUpdate } from './useClientUpdate';

export function ClientUpdateDialog() {
  const { t } = useTranslation();
  const { info, phase, percent, reason, later, update, cancel, quit } = useClientUpdate();
  const panelRef = useRef<HTMLDivElement>(null);
  const shown = info !== null && offersUpdate(info);
  // Above everything: Escape stops here, and the focus stays in the dialog until it closes.
  useFocusLayer(panelRef, shown);
  if (!info || !shown || typeof document === 'undefined') return null;

  const forced = info.status === 'force';
  const working = isWorkingPhase(phase);
  const installed = phase === 'installed';
  const notes = info.releaseNotes?.trim() ?? '';
  const storeUrl = info.storeUrl?.trim() ?? '';
  // A forced update that failed without a download page has this one way on.
  const retryOnly = phase === 'failed' && forced && !storeUrl;
  const status =
    phase === 'installing'
      ? t('clientUpdate.installing')
      : percent !== null
        ? t('clientUpdate.progress', { percent })
        : t('clientUpdate.downloading');

  return createPortal(
    <div className={`fixed inset-0 ${OVERLAY_LAYER.clientUpdate} flex items-center justify-center p-6`}>
      {/* Inert for a forced update, while the updater works and once installed (Quit is the way out). */}
      {forced || !isOfferPhase(phase) ? (
        <div aria-hidden="true" className="absolute inset-0 bg-vel-text/35 backdrop-blur-[2px]" />
      ) : (
        <OverlayBackdrop label={t('clientUpdate.later')} onClose={later} className="bg-vel-text/35 backdrop-blur-[2px]" />
      )}
      <div
        ref={panelRef}
        role="dialog"
        aria-modal="true"
        aria-labelledby="client-update-title"
        tabIndex={-1}
        className={`terminal-panel relative outline-none w-full max-w-md rounded-xl p-6 shadow-xl ${DIALOG_PANEL}`}
      >
        {/* Long release notes or a long failure scroll here, the notes last so that what the updater
            is doing shows under the text; the buttons stay on screen. */}
        <DialogBody>
          <h2 id="client-update-title" className="font-serif text-lg font-semibold text-vel-text">
            {t(forced ? 'clientUpdate.forceTitle' : 'clientUpdate.softTitle')}
          </h2>
          <p className="mt-2 text-sm text-vel-text/85">
            {t(forced ? 'clientUpdate.forceBody' : 'clientUpdate.softBody', { version: info.latestVersion })}
          </p>
          {working && (
            <div className="mt-4 space-y-2">
              <p role="status" className="text-xs font-medium text-vel-muted tabular-nums">
                {status}
              </p>
              <UpdateProgressBar percent={phase === 'installing' ? 100 : percent} />
            </div>
          )}
          {installed && (
            <p role="status" className="mt-4 text-sm font-medium text-vel-text">
              {t('clientUpdate.installedRestart')}
            </p>
          )}
          {phase === 'failed' && (
            <div role="alert" className="mt-4 space-y-1 text-xs">
              <p className="font-medium text-vel-danger">{t('clientUpdate.failed')}</p>
              {reason && <p className="text-vel-muted">{reason}</p>}
            </div>
          )}
          {notes && <p className="mt-3 whitespace-pre-line text-xs leading-relaxed text-vel-muted">{notes}</p>}
        </DialogBody>
        <div className="mt-6 flex shrink-0 flex-wrap justify-end gap-2">
          {!forced && phase === 'downloading' && (
            <Button variant="outline" onClick={cancel}>
              {t('clientUpdate.cancelDownload')}
            </Button>
          )}
          {!forced && phase === 'prompt' && (
            <Button variant="outline" onClick={later}>
              {t('clientUpdate.later')}
            </Button>
          )}
          {phase === 'failed' && storeUrl && (
            <Button variant="outline" onClick={() => void openExternalUrl(storeUrl)}>
              {t('clientUpdate.openDownloadPage')}
            </Button>
          )}
          {installed && (
            <Button variant="primary" onClick={quit}>
              {t('clientUpdate.quit')}
            </Button>
          )}
          {!working && !installed && (
            <Button variant="primary" onClick={update}>
              {t(retryOnly ? 'clientUpdate.retry' : 'clientUpdate.updateNow')}
            </Button>
          )}
        </div>
      </div>
    </div>,
    document.body,
  );
}
