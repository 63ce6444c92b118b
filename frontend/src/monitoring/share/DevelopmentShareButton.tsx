// The development drawer's share action.
import { useTranslation } from 'react-i18next';
import { IconButton } from '../../foundation/ui/Button';
import type { Development } from '../api/monitorRecords';
import { buildDevelopmentShareModel } from './shareBuilders';
import { ShareIcon } from './ShareIcon';
import { useShareAction } from './useShareAction';
import { useSharePreview } from './useSharePreview';

export function DevelopmentShareButton({ development, monitorTitle, zone }: { development: Development; monitorTitle: string; zone: string }) {
  const { t } = useTranslation();
  const preview = useSharePreview();
  const { busy, run } = useShareAction();
  const share = () => run(() => preview.shareModel(buildDevelopmentShareModel(development, monitorTitle, zone)));
  return (
    <>
      <IconButton aria-label={t('share.action')} disabled={busy} onClick={() => void share()} className="size-9">
        <ShareIcon size={16} />
      </IconButton>
      {preview.node}
    </>
  );
}
