import { Hourglass } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { intelNotReadyKey, useMonitorIntel } from './monitorIntelContext';

/** What every tab shows in place of its list until the monitor is ready. */
export function IntelNotReady() {
  const { t } = useTranslation();
  const { monitor, loadFailed } = useMonitorIntel();
  return (
    <div className="flex flex-col items-center gap-2 py-12 text-sm text-vel-muted">
      <Hourglass aria-hidden className="size-6 opacity-60" />
      <p>{t(intelNotReadyKey(monitor, loadFailed))}</p>
    </div>
  );
}
