// The development drawer's share action: the share glyph and its word, busy while the preview it
// opened is shown, so the keyboard comes back to it at once when the preview closes.
import { useTranslation } from 'react-i18next';
import { Button } from '../../foundation/ui/Button';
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
      <Button variant="outline" size="sm" busy={busy} onClick={() => void share()} className="shrink-0 gap-1.5 whitespace-nowrap">
        <ShareIcon />
        {t('share.action')}
      </Button>
      {preview.node}
    </>
  );
}
