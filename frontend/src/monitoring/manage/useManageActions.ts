// What the manage page does on the user's word: create from a topic, delete an own monitor or
// unsubscribe from an official one after a danger confirmation, subscribe from the catalogue.
// One removal and one subscription run at a time; a click while one runs is ignored.
import { useEffect, useRef, useState, type FormEvent, type RefObject } from 'react';
import { flushSync } from 'react-dom';
import { useTranslation } from 'react-i18next';
import { useNavigate } from 'react-router';
import { monitorOverviewPath } from '../../foundation/frame/monitorPaths';
import { useMountedRef } from '../../foundation/hooks/viewStay';
import { useViewConfirm } from '../../foundation/ui/ConfirmProvider';
import { rememberListSpot } from '../../foundation/ui/focusAfterRemoval';
import { focusedElement, handFocusOn, keyboardStayed } from '../../foundation/ui/focusedElement';
import { tellLateFailure } from '../../foundation/ui/lateFailure';
import { deleteMonitor, subscribeOfficialMonitor, unsubscribeOfficialMonitor } from '../api/monitorsApi';
import { useCreateMonitorFlow } from '../create/useCreateMonitorFlow';
import { CATALOG_ENTRY_SELECTOR } from './OfficialCatalog';
import { failureText, useManagedMonitors } from './useManagedMonitors';
import { useOfficialCatalogue } from './useOfficialCatalogue';

interface Removal {
  confirmTitleKey: string;
  confirmTextKey: string;
  failureKey: string;
  call: (id: string) => Promise<void>;
  afterwards?: (id: string) => void;
}

/** The rows of the monitor list; each carries its monitor's id. */
export const MANAGED_ROW_SELECTOR = '[data-monitor-id]';

const rowOf = (list: HTMLElement | null, id: string) =>
  Array.from(list?.querySelectorAll<HTMLElement>(MANAGED_ROW_SELECTOR) ?? []).find((row) => row.dataset.monitorId === id) ?? null;

/** The catalogue's entry of an official monitor; ids are compared as values. */
const catalogEntryOf = (id: string) =>
  Array.from(document.querySelectorAll<HTMLElement>(CATALOG_ENTRY_SELECTOR)).find((entry) => entry.dataset.catalogId === id) ?? null;

/** `listRef`: the area that holds the rows, where the focus goes once the last row is gone. */
export function useManageActions(listRef: RefObject<HTMLElement | null>) {
  const { t } = useTranslation();
  const navigate = useNavigate();
  // The question before a removal is withdrawn once the page is left (a Back, a notification's
  // View): a "Delete" pressed after that would remove a monitor the user no longer looks at.
  const confirm = useViewConfirm();
  const rows = useManagedMonitors();
  const catalogue = useOfficialCatalogue();
  const [topicDraft, setTopicDraft] = useState('');
  const [removingId, setRemovingId] = useState<string | null>(null);
  const [subscribingId, setSubscribingId] = useState<string | null>(null);
  // The marks as refs too, so two clicks within one drawing cannot both start.
  const removing = useRef(false);
  const subscribing = useRef(false);
  const mounted = useMountedRef();
  const { load: loadRows, setError, removeRow } = rows;
  const { load: loadCatalogue, setSubscribed } = catalogue;

  useEffect(() => {
    loadRows(false);
    loadCatalogue();
  }, [loadRows, loadCatalogue]);

  const flow = useCreateMonitorFlow(
    (id) => {
      loadRows(true);
      void navigate(monitorOverviewPath(id));
    },
    () => loadRows(true),
  );

  const submitTopic = (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    const topic = topicDraft.trim();
    if (!topic) {
      setError(t('monitors.topicRequired'));
      return;
    }
    setError(null);
    setTopicDraft('');
    flow.start(topic);
  };

  const remove = async (id: string, title: string, removal: Removal) => {
    if (removing.current) return;
    const confirmText = t(removal.confirmTitleKey);
    const agreed = await confirm({
      title: confirmText,
      description: t(removal.confirmTextKey, { title }),
      confirmText,
      danger: true,
    });
    if (!agreed || removing.current || !mounted.current) return;
    removing.current = true;
    setRemovingId(id);
    setError(null);
    try {
      await removal.call(id);
      // Once the page is left, the answer changes nothing there, and the focus stays where it is.
      if (!mounted.current) return;
      const row = rowOf(listRef.current, id);
      const keyboardOnRow = keyboardStayed(row);
      const spot = rememberListSpot(listRef.current, MANAGED_ROW_SELECTOR, row);
      flushSync(() => {
        removeRow(id);
        removal.afterwards?.(id);
      });
      // The keyboard moves on to the next row rather than to the page body, unless the user has
      // taken it elsewhere while the removal was out.
      if (keyboardOnRow) spot.restore();
    } catch (failure) {
      // Refused once the page was left: the user is told where they are now, with the monitor's title.
      if (mounted.current) setError(failureText(failure, removal.failureKey));
      else tellLateFailure({ actionKey: removal.failureKey, subject: title, error: failure });
    } finally {
      removing.current = false;
      setRemovingId(null);
    }
  };

  const deleteRow = (id: string, title: string) =>
    void remove(id, title, {
      confirmTitleKey: 'common.delete',
      confirmTextKey: 'monitors.deleteConfirm',
      failureKey: 'monitors.deleteFailed',
      call: deleteMonitor,
    });

  const unsubscribeRow = (id: string, title: string) =>
    void remove(id, title, {
      confirmTitleKey: 'monitors.official.unsubscribe',
      confirmTextKey: 'monitors.official.unsubscribeConfirm',
      failureKey: 'monitors.official.unsubscribeFailed',
      call: unsubscribeOfficialMonitor,
      afterwards: (done) => setSubscribed(done, false),
    });

  const subscribe = async (id: string) => {
    if (subscribing.current) return;
    subscribing.current = true;
    const title = catalogue.catalogue.find((entry) => entry.id === id)?.title;
    // Subscribe keeps the keyboard while busy; once done it turns into the entry's "Open" link.
    const pressed = focusedElement();
    setSubscribingId(id);
    setError(null);
    try {
      await subscribeOfficialMonitor(id);
      if (!mounted.current) return;
      flushSync(() => setSubscribed(id, true));
      handFocusOn(pressed, catalogEntryOf(id)?.querySelector('a'));
      loadRows(true);
    } catch (failure) {
      if (mounted.current) setError(failureText(failure, 'monitors.official.subscribeFailed'));
      else tellLateFailure({ actionKey: 'monitors.official.subscribeFailed', subject: title, error: failure });
    } finally {
      subscribing.current = false;
      setSubscribingId(null);
    }
  };

  return {
    rows,
    catalogue,
    flow,
    topicDraft,
    setTopicDraft,
    submitTopic,
    removingId,
    subscribingId,
    deleteRow,
    unsubscribeRow,
    subscribe: (id: string) => void subscribe(id),
  };
}
