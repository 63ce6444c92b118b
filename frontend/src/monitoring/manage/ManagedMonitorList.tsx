import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import type { Monitor } from '../api/monitorRecords';
import type { FeedbackInit } from '../feedback/feedbackRules';
import { MonitorQualityFeedbackDialog } from '../feedback/MonitorQualityFeedbackDialog';
import { ManagedMonitorRow } from './ManagedMonitorRow';

export interface ManagedMonitorListProps {
  monitors: readonly Monitor[];
  deletingId: string | null;
  onDelete: (id: string, title: string) => void;
  onUnsubscribe: (id: string, title: string) => void;
}

/** The rows, and the one feedback dialog that any row's feedback action opens. */
export function ManagedMonitorList({ monitors, deletingId, onDelete, onUnsubscribe }: ManagedMonitorListProps) {
  const { t } = useTranslation();
  const [feedback, setFeedback] = useState<FeedbackInit | null>(null);
  return (
    <>
      <ul aria-label={t('monitors.manage')}>
        {monitors.map((monitor, index) => (
          <ManagedMonitorRow
            key={monitor.id}
            monitor={monitor}
            deleting={monitor.id === deletingId}
            waiting={deletingId !== null && monitor.id !== deletingId}
            first={index === 0}
            onDelete={onDelete}
            onUnsubscribe={onUnsubscribe}
            onFeedback={setFeedback}
          />
        ))}
      </ul>
      <MonitorQualityFeedbackDialog open={feedback !== null} init={feedback} onClose={() => setFeedback(null)} />
    </>
  );
}
