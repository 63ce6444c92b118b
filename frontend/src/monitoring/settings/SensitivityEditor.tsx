// The match sensitivity: a read-out, the presets, the slider and how three sample items would fare.
import { useTranslation } from 'react-i18next';
import { mergeClassNames } from '../../foundation/ui/mergeClassNames';
import { percentToScore } from '../utils/scores';
import { lockedPress } from './lockedControl';
import { SettingsSectionHeader } from './SettingsSectionHeader';
import { readSensitivity, SENSITIVITY_PRESETS, SENSITIVITY_SAMPLES } from './settingsRules';

export interface SensitivityEditorProps {
  value: number;
  fallback: number;
  disabled: boolean;
  /** A Save is out: the controls keep the keyboard and look inert, but take no edit. */
  locked: boolean;
  onChange: (value: number) => void;
  onHelp: () => void;
}

export function SensitivityEditor({ value, fallback, disabled, locked, onChange, onHelp }: SensitivityEditorProps) {
  const { t } = useTranslation();
  const readout = readSensitivity(value, fallback);

  return (
    <section className="flex flex-col gap-3">
      <SettingsSectionHeader
        title={t('monitors.minSimilarity')}
        description={t('monitors.minSimilarityHint')}
        onHelp={onHelp}
        extra={
          <span data-testid="sensitivity-readout" className="font-mono text-lg font-semibold text-vel-text">
            {readout.percent}
          </span>
        }
      />
      {readout.outOfRange !== null && (
        <p className="rounded-md border border-vel-warn/40 bg-vel-warn/10 px-3 py-2 text-sm text-vel-text">
          {t('monitors.minSimilarityOutOfUiRange', { score: readout.outOfRange })}
        </p>
      )}
      <div className="flex flex-wrap items-center gap-2">
        {SENSITIVITY_PRESETS.map((preset, index) => (
          <button
            key={preset.labelKey}
            type="button"
            disabled={disabled}
            aria-pressed={index === readout.activePreset}
            {...lockedPress(locked, () => onChange(preset.score))}
            className={mergeClassNames(
              'rounded-md border px-3 py-1 text-sm transition-colors disabled:cursor-not-allowed disabled:opacity-50',
              index === readout.activePreset
                ? 'tex-leather border-transparent text-vel-on-accent'
                : 'border-vel-border/40 text-vel-text hover:border-vel-text/50',
            )}
          >
            {t(preset.labelKey)}
          </button>
        ))}
        {readout.activePreset < 0 && <span className="text-sm text-vel-muted">{t('monitors.simPresetCustom')}</span>}
      </div>
      <div className="flex items-center gap-3">
        <span className="text-xs text-vel-muted">30</span>
        <input
          type="range"
          min={30}
          max={80}
          step={1}
          value={readout.sliderPercent}
          disabled={disabled}
          aria-disabled={locked || undefined}
          aria-label={t('monitors.minSimilarityAria')}
          // A range input cannot be read-only: while locked it is held where it is by ignoring its moves.
          onChange={(event) => locked || onChange(percentToScore(Number(event.target.value)))}
          className="flex-1 accent-[rgb(var(--vel-accent))] disabled:opacity-50"
        />
        <span className="text-xs text-vel-muted">80</span>
      </div>
      <div className="flex flex-col gap-1.5">
        <h3 className="text-sm font-medium text-vel-text">{t('monitors.sensitivity.outcomeTitle')}</h3>
        <ul className="flex flex-col gap-1">
          {SENSITIVITY_SAMPLES.map((sample) => {
            const passes = sample.percent >= readout.percent;
            return (
              <li key={sample.labelKey} className="flex items-center gap-3 text-sm">
                <span className="min-w-0 flex-1 text-vel-text">{t(sample.labelKey)}</span>
                <span className="font-mono text-vel-muted">{sample.percent}%</span>
                <span className={passes ? 'text-vel-green-text' : 'text-vel-danger'}>
                  {t(passes ? 'monitors.sensitivity.outcomePass' : 'monitors.sensitivity.outcomeBlock')}
                </span>
              </li>
            );
          })}
        </ul>
      </div>
    </section>
  );
}
