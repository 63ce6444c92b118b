import {
  createContext,
  useCallback,
  useContext,
  useEffect,
  useId,
  useMemo,
  useRef,
  useState,
  type ReactNode,
} from 'react';
import { createPortal } from 'react-dom';
import { useTranslation } from 'react-i18next';
import { useBodyScrollLock } from './bodyScrollLock';
import { Button } from './Button';
import { DIALOG_PANEL, DialogBody } from './DialogBody';
import { mergeClassNames } from './mergeClassNames';
import { OverlayBackdrop } from './OverlayBackdrop';
import { OVERLAY_LAYER } from './overlayLayers';
import { useFocusLayer } from './useFocusLayer';

export interface ConfirmOptions {
  title: string;
  description?: string;
  confirmText?: string;
  cancelText?: string;
  danger?: boolean;
}

export interface ConfirmApi {
  /** With `signal`, aborting withdraws the question: the dialog closes and the answer is false. */
  confirm: (options: ConfirmOptions, control?: { signal?: AbortSignal }) => Promise<boolean>;
}

interface PendingRequest {
  options: ConfirmOptions;
  settle: (answer: boolean) => void;
}

const ConfirmContext = createContext<ConfirmApi | null>(null);

/** The page's one confirmation dialog; `useConfirm().confirm` shows it. */
export function ConfirmProvider({ children }: { children?: ReactNode }) {
  const [request, setRequest] = useState<PendingRequest | null>(null);
  const requestRef = useRef<PendingRequest | null>(null);

  const answer = useCallback((value: boolean) => {
    const pending = requestRef.current;
    if (!pending) return;
    requestRef.current = null;
    setRequest(null);
    pending.settle(value);
  }, []);

  const confirm = useCallback(
    (options: ConfirmOptions, control?: { signal?: AbortSignal }) =>
      new Promise<boolean>((resolve) => {
        // A request replaced by a later one is answered "no", so its caller does not wait forever.
        const replaced = requestRef.current;
        const next: PendingRequest = { options, settle: resolve };
        requestRef.current = next;
        setRequest(next);
        replaced?.settle(false);
        control?.signal?.addEventListener(
          'abort',
          () => {
            if (requestRef.current === next) {
              requestRef.current = null;
              setRequest(null);
            }
            resolve(false);
          },
          { once: true },
        );
      }),
    [],
  );

  // Leaving the page with a question open answers it "no" as well.
  useEffect(
    () => () => {
      const pending = requestRef.current;
      requestRef.current = null;
      pending?.settle(false);
    },
    [],
  );

  const api = useMemo(() => ({ confirm }), [confirm]);

  return (
    <ConfirmContext.Provider value={api}>
      {children}
      {request && <ConfirmDialog options={request.options} onAnswer={answer} />}
    </ConfirmContext.Provider>
  );
}

export function useConfirm(): ConfirmApi {
  const api = useContext(ConfirmContext);
  if (!api) throw new Error('useConfirm must be used within ConfirmProvider');
  return api;
}

/**
 * `confirm` for a question that belongs to a view: it is withdrawn (answered "no") once the view
 * unmounts or, given `shown`, once that changes, since a "yes" given after that would act on what
 * the user no longer looks at.
 */
export function useViewConfirm(shown?: unknown): (options: ConfirmOptions) => Promise<boolean> {
  const { confirm } = useConfirm();
  const question = useRef<AbortController | null>(null);
  useEffect(() => () => question.current?.abort(), [shown]);
  return useCallback(
    (options: ConfirmOptions) => {
      const withdraw = new AbortController();
      question.current = withdraw;
      return confirm(options, { signal: withdraw.signal });
    },
    [confirm],
  );
}

function ConfirmDialog({
  options,
  onAnswer,
}: {
  options: ConfirmOptions;
  onAnswer: (value: boolean) => void;
}) {
  const { t } = useTranslation();
  const titleId = useId();
  const descriptionId = useId();
  const boxRef = useRef<HTMLDivElement | null>(null);
  useBodyScrollLock(true);
  useFocusLayer(boxRef, true, { onEscape: () => onAnswer(false) });

  // A request that replaces the shown one starts from the box again.
  useEffect(() => {
    boxRef.current?.focus();
  }, [options]);

  const cancelText = options.cancelText ?? t('common.cancel');
  const confirmText = options.confirmText ?? t('common.confirm');
  const hasDescription = Boolean(options.description);

  return createPortal(
    <div
      className={mergeClassNames(
        'fixed inset-0 flex items-center justify-center p-4',
        OVERLAY_LAYER.confirm,
      )}
    >
      <OverlayBackdrop label={cancelText} onClose={() => onAnswer(false)} className="bg-vel-bg/85 backdrop-blur-sm" />
      <div
        ref={boxRef}
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        aria-describedby={hasDescription ? descriptionId : undefined}
        tabIndex={-1}
        className={mergeClassNames(
          'relative w-full max-w-[28rem] rounded-3xl border border-vel-border/30 bg-vel-surface p-6 shadow-xl outline-none',
          DIALOG_PANEL,
        )}
      >
        {/* However long the question, it scrolls here and the buttons below stay on screen. */}
        <DialogBody>
          <h2 id={titleId} className="text-lg font-semibold text-vel-text">
            {options.title}
          </h2>
          {hasDescription && (
            <p id={descriptionId} className="mt-2 text-sm text-vel-muted">
              {options.description}
            </p>
          )}
        </DialogBody>
        <div className="mt-6 flex shrink-0 flex-wrap justify-end gap-3">
          <Button variant="outline" size="md" onClick={() => onAnswer(false)}>
            {cancelText}
          </Button>
          <Button
            variant="primary"
            size="md"
            onClick={() => onAnswer(true)}
            className={
              options.danger
                ? 'bg-vel-danger bg-none text-white enabled:hover:bg-[#7a2a1f] enabled:hover:brightness-100'
                : undefined
            }
          >
            {confirmText}
          </Button>
        </div>
      </div>
    </div>,
    document.body,
  );
}
