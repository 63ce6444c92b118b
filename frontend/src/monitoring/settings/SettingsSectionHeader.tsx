// The heading of one editor: its title, a short description and the "?" that opens its help.
import type { ReactNode } from 'react';
import { useTranslation } from 'react-i18next';

export interface SettingsSectionHeaderProps {
  title: string;
  description?: string;
  onHelp: () => void;
  /** Shown at the end of the title row, such as a read-out or a reset button. */
  extra?: ReactNode;
}

export function SettingsSectionHeader({ title, description, onHelp, extra }: SettingsSectionHeaderProps) {
  const { t } = useTranslation();
  return (
    <div className="flex flex-col gap-1">
      <div className="flex items-center gap-2">
        <h2 className="font-serif text-base font-semibold text-vel-text">{title}</h2>
        <button
          type="button"
          onClick={onHelp}
          aria-label={`${t('monitors.settingsHelp.action')}: ${title}`}
          // Help stays reachable on read-only monitors, whose bodies take no pointer input.
          className="pointer-events-auto inline-flex size-5 items-center justify-center rounded-full border border-vel-border/40 text-xs text-vel-muted hover:text-vel-text"
        >
          ?
        </button>
        {extra && <div className="ml-auto flex items-center gap-2">{extra}</div>}
      </div>
      {description && <p className="text-sm text-vel-muted">{description}</p>}
    </div>
  );
}
