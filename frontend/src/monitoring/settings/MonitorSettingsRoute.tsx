// The route element of "/app/monitors/:id/settings".
import { useTranslation } from 'react-i18next';
import { useParams } from 'react-router';
import { MonitorSettingsPage } from './MonitorSettingsPage';

export function MonitorSettingsRoute() {
  const { t } = useTranslation();
  const { id } = useParams();
  if (!id) return <p className="px-8 py-6 text-sm text-vel-muted">{t('monitors.invalidId')}</p>;
  // A new id is a new page: edits of one monitor never reach another's Save.
  return <MonitorSettingsPage key={id} monitorId={id} />;
}
