import { useState } from 'react';
import { translate } from '../i18n/i18n';
import { mergeClassNames, mergeEachOnce } from './mergeClassNames';

export type AvatarSize = 'xs' | 'sm' | 'md' | 'lg';

export interface AvatarProps {
  name?: string | null;
  avatarUrl?: string | null;
  size?: AvatarSize;
  className?: string;
  /**
   * The name shown for an avatar without one. Lists pass the text they read once for all their
   * rows; without it the text is looked up when needed.
   */
  unnamedLabel?: string;
}

const SIZE_CLASSES: Record<AvatarSize, string> = {
  xs: 'size-4 text-[9px]',
  sm: 'size-8 text-[11px]',
  md: 'size-10 text-sm',
  lg: 'size-12 text-base',
};

const AVATAR_BASE =
  'relative inline-flex shrink-0 select-none items-center justify-center overflow-hidden rounded-full bg-vel-surface-high font-black tracking-tight text-vel-text ring-1 ring-vel-border/40';
/** Each size's classes merged once: lists draw an avatar or three on every row. */
const classesOfSize = mergeEachOnce<AvatarSize>({
  xs: [AVATAR_BASE, SIZE_CLASSES.xs],
  sm: [AVATAR_BASE, SIZE_CLASSES.sm],
  md: [AVATAR_BASE, SIZE_CLASSES.md],
  lg: [AVATAR_BASE, SIZE_CLASSES.lg],
});

/** First character of the name as a whole code point; only a to z are upper-cased. */
export function avatarInitial(name: string): string {
  const first = Array.from(name.trim())[0];
  if (!first) return '?';
  return /^[a-z]$/.test(first) ? first.toUpperCase() : first;
}

/** A picture address from the service, kept only when it is http(s) or an inline data: image. */
export function safeAvatarUrl(value: string | null | undefined): string {
  const url = (value ?? '').trim();
  return /^(https?:\/\/|data:image\/)/i.test(url) ? url : '';
}

export function Avatar({ name, avatarUrl, size = 'md', className, unnamedLabel }: AvatarProps) {
  const [failedUrl, setFailedUrl] = useState<string | null>(null);
  const trimmedName = (name ?? '').trim();
  const label = trimmedName || (unnamedLabel ?? translate('sources.unnamed'));
  const url = safeAvatarUrl(avatarUrl);
  const showPicture = url !== '' && url !== failedUrl;

  return (
    <span
      role="img"
      aria-label={label}
      title={label}
      className={className ? mergeClassNames(AVATAR_BASE, SIZE_CLASSES[size], className) : classesOfSize(size)}
    >
      {showPicture ? (
        <img
          src={url}
          alt=""
          loading="lazy"
          onError={() => setFailedUrl(url)}
          className="size-full object-cover"
        />
      ) : (
        <span aria-hidden="true">{avatarInitial(trimmedName)}</span>
      )}
    </span>
  );
}
