// The small notices about creation and the historical baseline that the monitor views share.
import { Info, Loader2 } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { Button } from '../../foundation/ui/Button';
import { mergeClassNames } from '../../foundation/ui/mergeClassNames';
import { CREATE_HINT_KEYS, createStepLabelKey } from './createModel';

export function CreationStatusLine({ createStep, createStatus }: { createStep?: string | null; createStatus?: string | null }) {
  const { t } = useTranslation();
  if (createStatus !== 'processing') return null;
  return (
    <div role="status" className="flex items-center gap-2.5 rounded-md border border-vel-border/25 bg-vel-surface/70 px-3 py-2 text-xs text-vel-text">
      <Loader2 aria-hidden="true" size={14} className="shrink-0 animate-spin text-vel-accent" />
      <span>{t(createStepLabelKey(createStep) ?? 'monitors.initializingIntel')}</span>
    </div>
  );
}

export function CreateHints({ hints, className }: { hints?: readonly string[] | null; className?: string }) {
  const { t } = useTranslation();
  const keys = (hints ?? []).filter((hint) => Object.hasOwn(CREATE_HINT_KEYS, hint)).map((hint) => CREATE_HINT_KEYS[hint]);
  if (keys.length === 0) return null;
  return (
    <div role="status" className={mergeClassNames('space-y-1', className)}>
      {keys.map((key) => (
        <p key={key} className="flex items-start gap-1.5 text-xs text-vel-muted/80">
          <Info aria-hidden="true" size={13} className="mt-0.5 shrink-0 text-vel-warn" />
          <span>{t(key)}</span>
        </p>
      ))}
    </div>
  );
}

export function CoverageEmptyNotice({ className, onFeedbackClick }: { className?: string; onFeedbackClick?: () => void }) {
  const { t } = useTranslation();
  return (
    <div role="status" className={mergeClassNames('flex flex-col items-center gap-2 py-8 text-center', className)}>
      <p className="font-serif text-sm font-semibold text-vel-text">{t('monitors.coverageEmpty.title')}</p>
      <p className="max-w-sm text-xs text-vel-muted/75">{t('monitors.coverageEmpty.body')}</p>
      {onFeedbackClick && (
        <Button variant="outline" size="xs" onClick={onFeedbackClick} className="mt-1">
          {t('monitors.coverageCard.ctaFeedback')}
        </Button>
      )}
    </div>
  );
}

export function CatchingUpNotice({ variant = 'developments', className }: { variant?: 'developments' | 'brief'; className?: string }) {
  const { t } = useTranslation();
  return (
    <p role="status" className={mergeClassNames('text-xs text-vel-muted/75', className)}>
      {t(variant === 'brief' ? 'monitors.briefCatchingUp' : 'monitors.baseline.catchingUp')}
    </p>
  );
}
