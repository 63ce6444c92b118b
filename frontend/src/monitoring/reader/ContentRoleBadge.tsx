import { useTranslation } from 'react-i18next';
import { mergeClassNames } from '../../foundation/ui/mergeClassNames';
import { contentRoleKey } from './contentRole';

export function ContentRoleBadge({ contentRole, className }: { contentRole?: unknown; className?: string }) {
  const { t } = useTranslation();
  const key = contentRoleKey(contentRole);
  if (!key) return null;
  return (
    <span
      className={mergeClassNames(
        'inline-flex shrink-0 items-center rounded-sm border border-vel-border/40 px-1 text-[10px] leading-4 text-vel-muted',
        className,
      )}
    >
      {t(key)}
    </span>
  );
}
