// The form with which the user reports a quality problem of a monitor, a notification or an item.
import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Link } from 'react-router';
import { ApiError } from '../../foundation/api/apiEnvelope';
import { useLatest } from '../../foundation/hooks/useLatest';
import { useMountedRef } from '../../foundation/hooks/viewStay';
import { cutText } from '../../foundation/text/cutText';
import { Button } from '../../foundation/ui/Button';
import { Drawer } from '../../foundation/ui/Drawer';
import { tellLateFailure } from '../../foundation/ui/lateFailure';
import { mergeClassNames } from '../../foundation/ui/mergeClassNames';
import { toast } from '../../foundation/ui/toastStore';
import { submitMonitorQualityFeedback } from '../api/monitorsApi';
import { FOOTER_OUTLINE_BUTTON } from '../components/drawerFooter';
import { scoreToPercent } from '../utils/scores';
import {
  buildMonitorQualityFeedback,
  FEEDBACK_CATEGORIES,
  FEEDBACK_CATEGORY_KEYS,
  feedbackTextTooShort,
  MAX_FEEDBACK_TEXT,
  showsThresholdHint,
  TEXT_REQUIRED_CATEGORIES,
  type FeedbackCategory,
  type FeedbackInit,
} from './feedbackRules';
import { feedbackSubjectKey, useKeptFeedbackStore } from './keptFeedbackStore';

export interface MonitorQualityFeedbackDialogProps {
  open: boolean;
  init?: FeedbackInit | null;
  onClose: () => void;
}

function successKey(duplicate: boolean, category: FeedbackCategory): string {
  if (duplicate) return 'feedback.monitorQuality.successDuplicate';
  return category === 'source_request' ? 'feedback.monitorQuality.sourceRequestSuccess' : 'feedback.monitorQuality.success';
}

export function MonitorQualityFeedbackDialog({ open, init, onClose }: MonitorQualityFeedbackDialogProps) {
  const { t } = useTranslation();
  const [category, setCategory] = useState<FeedbackCategory>('false_positive');
  const [text, setText] = useState('');
  const [error, setError] = useState('');
  const [submitting, setSubmitting] = useState(false);
  // The init the dialog was last opened with: each opening starts a fresh form, a closed dialog
  // keeps what was typed.
  const [openedWith, setOpenedWith] = useState<FeedbackInit | null>(null);
  // Which opening the form belongs to: a send answers only the form it was made from.
  const [form, setForm] = useState(0);
  const currentForm = useLatest(form);
  const shownNow = useLatest(open);
  const mounted = useMountedRef();
  const keep = useKeptFeedbackStore((state) => state.keep);
  const drop = useKeptFeedbackStore((state) => state.drop);
  const opening = open && init ? init : null;
  if (opening !== openedWith) {
    setOpenedWith(opening);
    if (opening) {
      // A report refused after its dialog closed comes back on this subject's next opening.
      const kept = useKeptFeedbackStore.getState().kept[feedbackSubjectKey(opening)];
      setForm((count) => count + 1);
      setCategory(kept?.category ?? opening.defaultCategory ?? 'false_positive');
      setText(kept?.text ?? '');
      setError('');
      setSubmitting(false);
    }
  }
  // Taken once: the opening after this one starts afresh again.
  useEffect(() => {
    if (openedWith) drop(feedbackSubjectKey(openedWith));
  }, [openedWith, drop]);

  const sourceRequest = category === 'source_request';
  const textRequired = TEXT_REQUIRED_CATEGORIES.has(category);

  const submit = async () => {
    if (!init || submitting) return;
    if (feedbackTextTooShort(category, text)) {
      setError(t('feedback.monitorQuality.bodyRequired'));
      return;
    }
    setSubmitting(true);
    setError('');
    const sentFrom = form;
    // After the dialog was opened again, the form on screen is another one: it stays as it is.
    const ownForm = () => mounted.current && currentForm.current === sentFrom;
    // Closed (Cancel, Escape, the backdrop) or gone with its view: the form is no longer seen.
    const stillShown = () => ownForm() && shownNow.current;
    try {
      const answer = await submitMonitorQualityFeedback(buildMonitorQualityFeedback(init, category, text));
      if (stillShown()) onClose();
      toast.success(t(successKey(answer?.duplicate === true, category)));
    } catch (failure) {
      if (stillShown()) {
        setError(failure instanceof ApiError && failure.message ? failure.message : t('feedback.monitorQuality.failed'));
      } else {
        tellLateFailure({ actionKey: 'feedback.monitorQuality.failed', error: failure });
        keep(feedbackSubjectKey(init), { category, text });
      }
    } finally {
      if (ownForm()) setSubmitting(false);
    }
  };

  const footer = (
    <div className="flex justify-end gap-2 px-5 py-3">
      <Button variant="outline" size="sm" className={FOOTER_OUTLINE_BUTTON} onClick={onClose}>
        {t('common.cancel')}
      </Button>
      <Button variant="primary" size="sm" busy={submitting} onClick={() => void submit()}>
        {t(submitting ? 'common.submitting' : 'feedback.monitorQuality.submit')}
      </Button>
    </div>
  );

  return (
    <Drawer
      open={open}
      onClose={onClose}
      title={t(sourceRequest ? 'feedback.monitorQuality.sourceRequestTitle' : 'feedback.monitorQuality.title')}
      footer={footer}
      panelClassName="sm:max-w-[32rem]"
    >
      <div className="flex flex-col gap-4 px-5 py-4 text-sm">
        <p className="text-vel-muted">
          {t(sourceRequest ? 'feedback.monitorQuality.sourceRequestIntro' : 'feedback.monitorQuality.intro')}
        </p>
        {sourceRequest && (
          <p className="rounded-md bg-vel-accent/10 px-3 py-2 text-xs text-vel-text">
            {t('feedback.monitorQuality.sourceRequestPromise')}
          </p>
        )}
        <fieldset className="flex flex-col gap-2">
          <legend className="mb-2 text-xs font-semibold text-vel-text">{t('feedback.monitorQuality.categoryLabel')}</legend>
          <div className="flex flex-wrap gap-2">
            {FEEDBACK_CATEGORIES.map((choice) => (
              <button
                key={choice}
                type="button"
                aria-pressed={choice === category}
                onClick={() => {
                  setCategory(choice);
                  setError('');
                }}
                className={mergeClassNames(
                  'rounded-full border px-3 py-1 text-xs transition-colors',
                  choice === category
                    ? 'border-vel-accent bg-vel-accent/15 font-semibold text-vel-text'
                    : 'border-vel-border/40 text-vel-muted hover:border-vel-text/40',
                )}
              >
                {t(FEEDBACK_CATEGORY_KEYS[choice])}
              </button>
            ))}
          </div>
        </fieldset>
        {init && showsThresholdHint(category, init) && (
          <p className="text-xs text-vel-muted">
            {t('feedback.monitorQuality.hintAdjustThreshold', { percent: scoreToPercent(init.relevanceScore) })}{' '}
            <Link
              to={`/app/monitors/${encodeURIComponent(init.monitorId)}/settings`}
              onClick={onClose}
              className="font-semibold text-vel-accent hover:underline"
            >
              {t('feedback.monitorQuality.openSettings')} →
            </Link>
          </p>
        )}
        {category === 'intent_mismatch' && (
          <p className="text-xs text-vel-muted">{t('feedback.monitorQuality.hintIntentMismatch')}</p>
        )}
        <label className="flex flex-col gap-2">
          <span className="text-xs font-semibold text-vel-text">
            {t(textRequired ? 'feedback.monitorQuality.bodyLabelRequired' : 'feedback.monitorQuality.bodyLabel')}
          </span>
          <textarea
            rows={4}
            value={text}
            maxLength={MAX_FEEDBACK_TEXT}
            required={textRequired}
            aria-required={textRequired}
            placeholder={t(
              sourceRequest ? 'feedback.monitorQuality.sourceRequestPlaceholder' : 'feedback.monitorQuality.bodyPlaceholder',
            )}
            onChange={(event) => setText(cutText(event.target.value, MAX_FEEDBACK_TEXT))}
            className="resize-y rounded-md border border-vel-border/40 bg-vel-bg/40 px-3 py-2 text-sm text-vel-text outline-none focus:border-vel-accent"
          />
        </label>
        {error && (
          <p role="alert" className="text-xs text-vel-danger">
            {error}
          </p>
        )}
      </div>
    </Drawer>
  );
}
