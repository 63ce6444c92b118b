// The monitor's push switches, sent to the service as soon as they change: mute (official
// monitors only) and a push for every update of a development. While one change is on its way the
// switch that sent it is busy, keeping the keyboard, and the other is disabled.
import { useId } from 'react';
import { useTranslation } from 'react-i18next';
import { Switch } from '../../foundation/ui/Switch';
import type { PreferenceKind } from './useMonitorSettings';

export interface PushPreferencePanelProps {
  official: boolean;
  muted: boolean;
  push: boolean;
  /** The switch whose change is on its way, if any. */
  changing: PreferenceKind | null;
  onMuteChange: (muted: boolean) => void;
  onPushChange: (on: boolean) => void;
}

function PreferenceRow({ labelKey, hintKey, checked, kind, changing, onChange }: {
  labelKey: string;
  hintKey: string;
  checked: boolean;
  kind: PreferenceKind;
  changing: PreferenceKind | null;
  onChange: (checked: boolean) => void;
}) {
  const { t } = useTranslation();
  const labelId = useId();
  const hintId = useId();
  return (
    <div className="flex items-start gap-3">
      <div className="min-w-0 flex-1">
        <p id={labelId} className="text-sm font-medium text-vel-text">
          {t(labelKey)}
        </p>
        <p id={hintId} className="text-xs text-vel-muted">
          {t(hintKey)}
        </p>
      </div>
      <Switch
        checked={checked}
        busy={changing === kind}
        disabled={changing !== null}
        onChange={onChange}
        aria-labelledby={labelId}
        aria-describedby={hintId}
      />
    </div>
  );
}

export function PushPreferencePanel({ official, muted, push, changing, onMuteChange, onPushChange }: PushPreferencePanelProps) {
  return (
    <div className="flex flex-col gap-3 rounded-md border border-vel-border/25 bg-vel-surface/60 px-4 py-3">
      {official && (
        <PreferenceRow
          labelKey="monitors.official.mute"
          hintKey="monitors.official.muteHint"
          checked={muted}
          kind="mute"
          changing={changing}
          onChange={onMuteChange}
        />
      )}
      <PreferenceRow
        labelKey="monitors.pushOnUpdate.label"
        hintKey="monitors.pushOnUpdate.hint"
        checked={push}
        kind="push"
        changing={changing}
        onChange={onPushChange}
      />
    </div>
  );
}
