// The wake strategy: when the monitor wakes the user, the wake prompt and its two resets.
import { useId } from 'react';
import { useTranslation } from 'react-i18next';
import { CRITERIA_PROMPT_MAX } from '../../foundation/serviceConfig/judgeConfig';
import { Button } from '../../foundation/ui/Button';
import { Textarea } from '../../foundation/ui/Input';
import { lockedPress } from './lockedControl';
import { SettingsSectionHeader } from './SettingsSectionHeader';

export interface JudgeEditorProps {
  prompt: string;
  /** What the box shows while the prompt is empty. */
  defaultPrompt: string;
  wakeMoment: string | null;
  disabled: boolean;
  /** A Save is out: the controls keep the keyboard and look inert, but take no edit. */
  locked: boolean;
  resettingJudge: boolean;
  resettingPrompt: boolean;
  onPromptChange: (text: string) => void;
  onResetJudge: () => void;
  onResetPrompt: () => void;
  onHelp: () => void;
}

export function JudgeEditor({
  prompt,
  defaultPrompt,
  wakeMoment,
  disabled,
  locked,
  resettingJudge,
  resettingPrompt,
  onPromptChange,
  onResetJudge,
  onResetPrompt,
  onHelp,
}: JudgeEditorProps) {
  const { t } = useTranslation();
  const promptId = useId();
  const hintId = useId();
  const shown = prompt !== '' ? prompt : defaultPrompt;

  return (
    <section className="flex flex-col gap-3">
      <SettingsSectionHeader
        title={t('monitors.judge.title')}
        description={t('monitors.judge.desc')}
        onHelp={onHelp}
        extra={
          <Button
            variant="outline"
            size="sm"
            disabled={disabled}
            busy={resettingJudge}
            {...lockedPress(locked, onResetJudge)}
          >
            {resettingJudge ? t('common.loading') : t('monitors.judge.resetDefaults')}
          </Button>
        }
      />
      {wakeMoment && (
        <div className="flex flex-col gap-0.5 rounded-md border border-vel-border/25 bg-vel-surface/70 px-3 py-2 text-sm">
          <span className="text-xs font-medium text-vel-muted">{t('monitors.wakeMomentLabel')}</span>
          <span className="whitespace-pre-line text-vel-text">{wakeMoment}</span>
        </div>
      )}
      <div className="flex flex-col gap-1">
        <div className="flex items-center gap-2">
          <label htmlFor={promptId} className="text-sm font-medium text-vel-text">
            {t('monitors.judge.criteriaPrompt')}
          </label>
          <Button
            variant="link"
            size="xs"
            className="ml-auto text-xs font-medium"
            disabled={disabled}
            busy={resettingPrompt}
            {...lockedPress(locked, onResetPrompt)}
          >
            {resettingPrompt ? t('common.loading') : t('monitors.judge.resetCriteriaPrompt')}
          </Button>
        </div>
        <Textarea
          id={promptId}
          rows={8}
          value={shown}
          maxLength={CRITERIA_PROMPT_MAX}
          disabled={disabled}
          readOnly={locked}
          aria-disabled={locked || undefined}
          placeholder={t('monitors.judge.criteriaPromptPlaceholder')}
          aria-describedby={hintId}
          onChange={(event) => onPromptChange(event.target.value)}
        />
        <p id={hintId} className="text-xs text-vel-muted">
          {t('monitors.judge.criteriaPromptHint')}
        </p>
      </div>
    </section>
  );
}
