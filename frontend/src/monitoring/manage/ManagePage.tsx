// The page "/app/monitors/manage": every monitor the user owns or follows, creating new ones,
// and the official catalogue to subscribe from.
import { useCallback, useMemo, useRef } from 'react';
import { useTranslation } from 'react-i18next';
import { WIDE_MIN_WIDTH } from '../../foundation/frame/useLayoutMode';
import { useScrollMemory } from '../../foundation/frame/useScrollMemory';
import { useMinWidth } from '../../foundation/hooks/useMinWidth';
import { BoardPanel } from '../../foundation/ui/BoardPanel';
import { mergeClassNames } from '../../foundation/ui/mergeClassNames';
import { CreateProgressOverlay } from '../create/CreateProgressOverlay';
import { CreateTopicInput } from '../create/CreateTopicInput';
import { ManagedMonitorList } from './ManagedMonitorList';
import { sortManagedRows } from './manageRows';
import { OfficialCatalog, type CatalogVariant } from './OfficialCatalog';
import { useManageActions } from './useManageActions';

export function ManagePage() {
  const { t } = useTranslation();
  const listRef = useRef<HTMLDivElement>(null);
  const page = useManageActions(listRef);
  const { rows, catalogue, flow } = page;
  const wide = useMinWidth(WIDE_MIN_WIDTH);
  const listPane = useScrollMemory<HTMLDivElement>('manage-list');
  // The list area both keeps its offset and takes the focus when its last row is removed.
  const attachList = useCallback(
    (node: HTMLDivElement | null) => {
      listRef.current = node;
      return listPane(node);
    },
    [listPane],
  );
  const shown = useMemo(() => (rows.rows ? sortManagedRows(rows.rows) : []), [rows.rows]);
  const withCatalogue = catalogue.loading || catalogue.catalogue.length > 0;

  const catalog = (variant: CatalogVariant) => (
    <OfficialCatalog
      items={catalogue.visible}
      loading={catalogue.loading}
      subscribingId={page.subscribingId}
      onSubscribe={page.subscribe}
      canShuffle={catalogue.canShuffle}
      onShuffle={catalogue.shuffle}
      totalCount={catalogue.catalogue.length}
      variant={variant}
    />
  );

  let list;
  if (rows.loading && shown.length === 0) list = <p className="py-6 text-sm text-vel-muted">{t('common.loading')}</p>;
  else if (shown.length === 0) list = <p className="py-6 text-sm text-vel-muted">{t('monitors.emptyManage')}</p>;
  else list = <ManagedMonitorList monitors={shown} deletingId={page.removingId} onDelete={page.deleteRow} onUnsubscribe={page.unsubscribeRow} />;

  return (
    <div className="tex-linen flex h-full min-h-0 flex-col">
      <CreateProgressOverlay state={flow.state} onDismiss={flow.dismiss} onLeaveEarly={flow.leaveEarly} />
      {rows.error && (
        <p role="alert" className="px-6 pt-4 text-sm text-vel-danger sm:px-8">
          {rows.error}
        </p>
      )}
      <div
        className={mergeClassNames(
          'mx-auto flex min-h-0 w-full flex-1',
          withCatalogue ? 'max-w-[88rem]' : 'max-w-[64rem]',
          withCatalogue && wide && 'grid grid-cols-[minmax(0,1fr)_21rem] gap-6 pr-6',
        )}
      >
        <BoardPanel variant="plain" headerTitle={t('monitors.manage')} className="min-w-0">
          <p className="mb-4 font-serif text-sm text-vel-muted">{t('monitors.manageDesc')}</p>
          <CreateTopicInput
            flat
            inputId="monitor-manage-topic"
            topicDraft={page.topicDraft}
            setTopicDraft={page.setTopicDraft}
            onSubmit={page.submitTopic}
            creating={flow.state.running}
          />
          <div ref={attachList} tabIndex={-1} className="mt-4 min-h-0 flex-1 overflow-y-auto outline-none">
            {list}
            {withCatalogue && !wide && <div className="mt-6">{catalog('inline')}</div>}
          </div>
        </BoardPanel>
        {withCatalogue && wide && <aside className="min-h-0 py-5 sm:py-6">{catalog('rail')}</aside>}
      </div>
    </div>
  );
}
