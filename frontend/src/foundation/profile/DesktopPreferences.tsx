// The desktop preferences: restore the workspace always, launch at login and updates in the shell,
// the command palette on the desktop layout.
import { Command, MonitorSmartphone, Power, RefreshCw } from 'lucide-react';
import { Fragment, useEffect, useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { busyControlProps } from '../ui/busyControl';
import { useClientUpdateStore } from '../desktop/clientUpdateStore';
import { desktopBridge } from '../desktop/desktopBridge';
import { isDesktopShell } from '../desktop/shellPresence';
import { useLayoutMode } from '../frame/useLayoutMode';
import { useCommandPaletteStore } from '../palette/paletteStore';
import { Switch } from '../ui/Switch';
import { hasCapability } from '../workspace/platform';
import { useWorkspaceLayoutStore } from '../workspace/useWorkspaceLayoutStore';
import { PanelHeader, PreferenceRow } from './SettingsPanel';

const SMALL_BUTTON =
  'rounded-full border border-vel-border/40 px-3 py-1 text-xs font-medium text-vel-text transition enabled:hover:border-vel-text/50 disabled:cursor-not-allowed disabled:opacity-50';

function useLaunchAtLogin(offered: boolean) {
  const [enabled, setEnabled] = useState(true);
  const [loading, setLoading] = useState(true);
  const [saving, setSaving] = useState(false);
  const [failed, setFailed] = useState(false);

  useEffect(() => {
    if (!offered) return undefined;
    let mounted = true;
    desktopBridge.getDesktopAutostartPreference().then(
      (stored) => mounted && setEnabled(stored),
      () => mounted && setEnabled(true),
    ).finally(() => mounted && setLoading(false));
    return () => {
      mounted = false;
    };
  }, [offered]);

  const toggle = async (next: boolean) => {
    setSaving(true);
    setFailed(false);
    const previous = enabled;
    setEnabled(next);
    const applied = await desktopBridge.setDesktopAutostartPreference(next).catch(() => false);
    if (!applied) {
      setEnabled(previous);
      setFailed(true);
    }
    setSaving(false);
  };

  // Nothing to switch until the stored wish is read; while a change is on its way the switch is
  // busy, so it keeps the keyboard.
  return { enabled, disabled: loading, busy: saving, failed, toggle };
}

export function DesktopPreferences() {
  const { t } = useTranslation();
  const inShell = isDesktopShell();
  const autostartOffered = inShell && hasCapability('autostart');
  const desktopLayout = useLayoutMode() === 'desktop';
  const restoreOnLaunch = useWorkspaceLayoutStore((state) => state.restoreOnLaunch);
  const setRestoreOnLaunch = useWorkspaceLayoutStore((state) => state.setRestoreOnLaunch);
  const openPalette = useCommandPaletteStore((state) => state.openPalette);
  const busy = useClientUpdateStore((state) => state.busy);
  const requestManualCheck = useClientUpdateStore((state) => state.requestManualCheck);
  const launch = useLaunchAtLogin(autostartOffered);

  const rows: Array<[string, ReactNode]> = [
    [
      'restore',
      <PreferenceRow
        icon={<MonitorSmartphone className="size-4" />}
        title={t('workspace.restoreLayout')}
        hint={t('workspace.restoreLayoutHint')}
        control={<Switch aria-label={t('workspace.restoreLayout')} checked={restoreOnLaunch} onChange={setRestoreOnLaunch} />}
      />,
    ],
  ];
  if (autostartOffered) {
    const hint = t('profile.desktopAutostartHint');
    rows.push([
      'autostart',
      <PreferenceRow
        icon={<Power className="size-4" />}
        title={t('profile.desktopAutostart')}
        hint={launch.failed ? `${hint} ${t('profile.desktopAutostartFailed')}` : hint}
        control={
          <Switch
            aria-label={t('profile.desktopAutostart')}
            checked={launch.enabled}
            disabled={launch.disabled}
            busy={launch.busy}
            onChange={(next) => void launch.toggle(next)}
          />
        }
      />,
    ]);
  }
  if (inShell) {
    rows.push([
      'update',
      <PreferenceRow
        icon={<RefreshCw className="size-4" />}
        title={t('profile.desktopCheckUpdate')}
        hint={t('profile.desktopCheckUpdateHint')}
        control={
          <button type="button" className={SMALL_BUTTON} {...busyControlProps({ busy, onClick: requestManualCheck })}>
            {t(busy ? 'clientUpdate.checking' : 'profile.desktopCheckUpdate')}
          </button>
        }
      />,
    ]);
  }
  if (desktopLayout) {
    rows.push([
      'palette',
      <PreferenceRow
        icon={<Command className="size-4" />}
        title={t('workspace.openCommandPalette')}
        hint="Ctrl+K / ⌘K"
        control={
          <button type="button" className={SMALL_BUTTON} onClick={openPalette}>
            {t('workspace.cmd.palette')}
          </button>
        }
      />,
    ]);
  }

  return (
    <section className="terminal-panel overflow-hidden rounded-xl" aria-labelledby="profile-desktop-title">
      <PanelHeader
        titleId="profile-desktop-title"
        icon={<MonitorSmartphone className="size-4" />}
        title={t('profile.desktopSection')}
        hint={t('profile.desktopHint')}
      />
      <div className="divide-y divide-vel-border/20">
        {rows.map(([key, row]) => (
          <Fragment key={key}>{row}</Fragment>
        ))}
      </div>
    </section>
  );
}
