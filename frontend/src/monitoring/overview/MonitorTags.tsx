import { Hash } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { mergeClassNames } from '../../foundation/ui/mergeClassNames';
import type { MonitorTag } from './monitorTags';

export function MonitorTags({ tags }: { tags: MonitorTag[] }) {
  const { t } = useTranslation();
  if (tags.length === 0) return null;
  return (
    <div className="flex flex-col gap-1.5">
      <h3 className="flex items-center gap-1 text-[11px] font-semibold text-vel-muted">
        <Hash aria-hidden="true" size={12} />
        {t('monitors.topKeywords')}
      </h3>
      <ul className="flex flex-wrap gap-1.5">
        {tags.map((tag) => (
          <li
            key={tag.key}
            title={tag.label}
            className={mergeClassNames(
              'max-w-[14rem] truncate rounded-sm px-2 py-0.5 text-[11px]',
              tag.kind === 'entity' ? 'bg-vel-surface-high text-vel-text' : 'border border-vel-border/40 text-vel-muted',
            )}
          >
            {tag.label}
          </li>
        ))}
      </ul>
    </div>
  );
}
