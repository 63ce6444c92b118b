// The share preview: the card with copy, save and cancel. One action runs at a time; while it
// runs nothing closes the preview.
import { useId, useRef, useState } from 'react';
import { createPortal } from 'react-dom';
import { useTranslation } from 'react-i18next';
import { useMinWidth } from '../../foundation/hooks/useMinWidth';
import { mergeClassNames } from '../../foundation/ui/mergeClassNames';
import { OVERLAY_LAYER } from '../../foundation/ui/overlayLayers';
import { useFocusLayer } from '../../foundation/ui/useFocusLayer';
import { PaperBackdrop } from './PaperBackdrop';
import { previewHeightBounds, twoFrames, useWindowHeight } from './previewLayout';
import { ShareCard } from './ShareCard';
import { SHARE_CARD_STYLE } from './shareCardStyle';
import { copyShareCard, saveShareCard } from './shareExport';
import { SHARE_PREVIEW_WIDE_MIN_WIDTH, type ShareCardModel } from './shareModel';

type ShareAction = 'copy' | 'save';

export interface SharePreviewDialogProps {
  model: ShareCardModel;
  onClose: () => void;
}

const ACTION_BUTTON = 'w-full rounded-md px-3 py-2 text-sm font-semibold transition-opacity disabled:cursor-wait';

export function SharePreviewDialog({ model, onClose }: SharePreviewDialogProps) {
  const { t } = useTranslation();
  const titleId = useId();
  const wide = useMinWidth(SHARE_PREVIEW_WIDE_MIN_WIDTH);
  const { min, max } = previewHeightBounds(useWindowHeight());
  const panelRef = useRef<HTMLElement>(null);
  const cardRef = useRef<HTMLDivElement>(null);
  const runningRef = useRef<ShareAction | null>(null);
  const [running, setRunning] = useState<ShareAction | null>(null);
  const width = wide ? SHARE_CARD_STYLE.desktopWidth : SHARE_CARD_STYLE.width;

  const cancel = () => {
    if (!runningRef.current) onClose();
  };
  // The preview is the topmost layer: its Escape never also closes the drawer or dialog it was
  // opened from.
  useFocusLayer(panelRef, true, { onEscape: cancel });

  const perform = async (action: ShareAction): Promise<boolean> => {
    await twoFrames();
    const node = cardRef.current;
    if (!node) return false;
    return action === 'copy' ? copyShareCard(node) : (await saveShareCard(node)) === 'saved';
  };

  const run = async (action: ShareAction) => {
    if (runningRef.current) return;
    runningRef.current = action;
    setRunning(action);
    const done = await perform(action).finally(() => {
      runningRef.current = null;
      setRunning(null);
    });
    if (done) onClose();
  };

  const busy = running !== null;
  const dim = (action: ShareAction) => (busy && running !== action ? 'opacity-70' : '');

  return createPortal(
    <div className={mergeClassNames('fixed inset-0 flex items-center justify-center p-2 sm:p-4', OVERLAY_LAYER.sharePreview)}>
      <PaperBackdrop onClick={cancel} />
      <section
        ref={panelRef}
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        aria-busy={busy}
        tabIndex={-1}
        style={{ minHeight: min, maxHeight: max }}
        className={mergeClassNames(
          'relative flex overflow-hidden rounded-lg border outline-none border-vel-border/30 bg-[#f7f0e2] shadow-xl',
          wide ? 'flex-row' : 'w-full max-w-[362px] flex-col',
        )}
      >
        <div className="min-h-0 flex-1 overflow-y-auto bg-[#f3ead8]">
          <div ref={cardRef} data-testid="share-card-node" style={{ width }} className="mx-auto">
            <ShareCard model={model} width={width} glyphOnly={busy} />
          </div>
        </div>
        <div
          className={mergeClassNames(
            'flex shrink-0 flex-col gap-2 p-4',
            wide ? 'w-[200px] border-l border-vel-border/30' : 'border-t border-vel-border/30',
          )}
        >
          <h2 id={titleId} className="font-serif text-base font-semibold text-vel-text">
            {t('share.previewTitle')}
          </h2>
          <p className="mb-2 text-xs text-vel-muted">{t('share.previewHint')}</p>
          <button
            type="button"
            data-share-action="copy"
            // The pressed one stays enabled, so it keeps the keyboard, and says it runs.
            disabled={busy && running !== 'copy'}
            aria-disabled={running === 'copy' || undefined}
            aria-busy={running === 'copy' || undefined}
            onClick={() => void run('copy')}
            className={mergeClassNames(ACTION_BUTTON, 'bg-[#3a2416] text-[#f1e7cf]', dim('copy'))}
          >
            {running === 'copy' ? t('share.generating') : t('share.copy')}
          </button>
          <button
            type="button"
            data-share-action="save"
            // The pressed one stays enabled, so it keeps the keyboard, and says it runs.
            disabled={busy && running !== 'save'}
            aria-disabled={running === 'save' || undefined}
            aria-busy={running === 'save' || undefined}
            onClick={() => void run('save')}
            className={mergeClassNames(ACTION_BUTTON, 'border border-[#3a2416]/50 text-[#3a2416]', dim('save'))}
          >
            {running === 'save' ? t('share.generating') : t('share.save')}
          </button>
          <button
            type="button"
            disabled={busy}
            onClick={cancel}
            className={mergeClassNames(ACTION_BUTTON, 'font-normal text-vel-muted', busy && 'opacity-50')}
          >
            {t('common.cancel')}
          </button>
        </div>
      </section>
    </div>,
    document.body,
  );
}
