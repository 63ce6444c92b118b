import { useState, type FormEvent } from 'react';
import { CreateProgressOverlay } from './CreateProgressOverlay';
import { CreateTopicInput } from './CreateTopicInput';
import { useCreateMonitorFlow } from './useCreateMonitorFlow';

export interface CreateMonitorEntryProps {
  /** Called with the new monitor's id once it is ready, or when the user goes on without waiting. */
  onCreated: (monitorId: string) => void;
}

/** A topic line that starts a creation and the progress overlay that follows it. */
export function CreateMonitorEntry({ onCreated }: CreateMonitorEntryProps) {
  const [topicDraft, setTopicDraft] = useState('');
  const flow = useCreateMonitorFlow(
    (monitorId) => {
      setTopicDraft('');
      onCreated(monitorId);
    },
    () => {},
  );
  const submit = (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    flow.start(topicDraft);
  };
  return (
    <div className="px-4 py-3">
      <CreateTopicInput
        flat
        topicDraft={topicDraft}
        setTopicDraft={setTopicDraft}
        onSubmit={submit}
        creating={flow.state.running}
        inputId="monitor-list-topic"
      />
      <CreateProgressOverlay state={flow.state} onDismiss={flow.dismiss} onLeaveEarly={flow.leaveEarly} />
    </div>
  );
}
