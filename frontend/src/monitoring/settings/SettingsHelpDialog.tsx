// What the two settings tabs do, how to use them and an example each; opens at a chosen section.
import { useEffect, useId, useRef } from 'react';
import { createPortal } from 'react-dom';
import { useTranslation } from 'react-i18next';
import { useBodyScrollLock } from '../../foundation/ui/bodyScrollLock';
import { Button } from '../../foundation/ui/Button';
import { DialogBody } from '../../foundation/ui/DialogBody';
import { mergeClassNames } from '../../foundation/ui/mergeClassNames';
import { OverlayBackdrop } from '../../foundation/ui/OverlayBackdrop';
import { OVERLAY_LAYER } from '../../foundation/ui/overlayLayers';
import { useFocusLayer } from '../../foundation/ui/useFocusLayer';
import { SETTINGS_HELP_SECTIONS, SETTINGS_HELP_TEXT_KEYS, type SettingsTab } from './settingsRules';

/** The wait before scrolling to the section, so the dialog has laid out its list. */
export const HELP_SCROLL_DELAY_MS = 50;

export interface SettingsHelpDialogProps {
  open: boolean;
  section: SettingsTab;
  onClose: () => void;
}

export function SettingsHelpDialog({ open, section, onClose }: SettingsHelpDialogProps) {
  const { t } = useTranslation();
  const titleId = useId();
  const boxRef = useRef<HTMLDivElement | null>(null);
  const listRef = useRef<HTMLDivElement | null>(null);
  const sectionRefs = useRef<Partial<Record<SettingsTab, HTMLElement | null>>>({});
  useBodyScrollLock(open);
  useFocusLayer(boxRef, open, { onEscape: onClose });

  useEffect(() => {
    if (!open) return undefined;
    const timer = window.setTimeout(() => {
      const list = listRef.current;
      const target = sectionRefs.current[section];
      if (!list || !target) return;
      // Measured on screen: the list is the sections' offset parent, so offsetTop already counts from
      // it and taking its own offset away would stop a header's height short.
      const top = list.scrollTop + target.getBoundingClientRect().top - list.getBoundingClientRect().top;
      list.scrollTo?.({ top, behavior: 'smooth' });
    }, HELP_SCROLL_DELAY_MS);
    return () => window.clearTimeout(timer);
  }, [open, section]);

  if (!open) return null;

  return createPortal(
    <div className={mergeClassNames('fixed inset-0 flex items-center justify-center p-4', OVERLAY_LAYER.confirm)}>
      <OverlayBackdrop label={t('common.close')} onClose={onClose} className="bg-vel-bg/85 backdrop-blur-sm" />
      <div
        ref={boxRef}
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        tabIndex={-1}
        className="relative flex max-h-[80vh] w-full max-w-[36rem] flex-col rounded-3xl border border-vel-border/30 bg-vel-surface shadow-xl outline-none"
      >
        <div className="flex shrink-0 items-center gap-2 px-6 pb-3 pt-5">
          <h2 id={titleId} className="flex-1 font-serif text-lg font-semibold text-vel-text">
            {t('monitors.settingsHelp.title')}
          </h2>
          <Button variant="outline" size="sm" onClick={onClose}>
            {t('common.close')}
          </Button>
        </div>
        <DialogBody ref={listRef} className="relative px-6 pb-6">
          {SETTINGS_HELP_SECTIONS.map((name) => (
            <section
              key={name}
              ref={(node) => {
                sectionRefs.current[name] = node;
              }}
              aria-current={name === section ? 'true' : undefined}
              className="flex flex-col gap-2 border-t border-vel-border/20 py-4 first:border-t-0"
            >
              <h3 className="font-semibold text-vel-text">{t(SETTINGS_HELP_TEXT_KEYS[name].title)}</h3>
              {SETTINGS_HELP_TEXT_KEYS[name].body.map((key) => (
                <p key={key} className="whitespace-pre-line text-sm text-vel-muted">
                  {t(key)}
                </p>
              ))}
            </section>
          ))}
        </DialogBody>
      </div>
    </div>,
    document.body,
  );
}
