// The card's round avatars, their overlapping stack and its section labels.
import { useState } from 'react';
import { safeAvatarUrl } from '../../foundation/ui/Avatar';
import { SHARE_CARD_STYLE as S, SHARE_LINE_COLOURS, SHARE_SANS_FONT, SHARE_STACK_OVERLAP, avatarGlyph } from './shareCardStyle';
import type { ShareSource } from './shareModel';

export interface ShareAvatarProps {
  name: string;
  avatarUrl?: string | null;
  size: number;
  glyphOnly?: boolean;
}

export function ShareAvatar({ name, avatarUrl, size, glyphOnly = false }: ShareAvatarProps) {
  // Only web and inline image addresses: the service's text must not make the card load anything else.
  const url = safeAvatarUrl(avatarUrl);
  // Remembering which address failed lets a new address try its picture again.
  const [failedUrl, setFailedUrl] = useState<string | null>(null);
  const picture = url !== '' && url !== failedUrl && !glyphOnly;
  return (
    <span
      data-share-avatar={picture ? 'picture' : 'glyph'}
      style={{
        display: 'inline-flex',
        alignItems: 'center',
        justifyContent: 'center',
        flexShrink: 0,
        boxSizing: 'border-box',
        width: size,
        height: size,
        borderRadius: '50%',
        border: `1.5px solid ${S.paper}`,
        overflow: 'hidden',
        background: picture ? S.card : S.wood,
      }}
    >
      {picture ? (
        <img
          src={url}
          alt=""
          onError={() => setFailedUrl(url)}
          style={{ width: '100%', height: '100%', objectFit: 'cover', display: 'block' }}
        />
      ) : (
        <span
          aria-hidden="true"
          style={{ color: S.cream, fontSize: size * 0.36, fontWeight: 700, fontFamily: SHARE_SANS_FONT, lineHeight: 1 }}
        >
          {avatarGlyph(name)}
        </span>
      )}
    </span>
  );
}

export interface ShareAvatarStackProps {
  sources: readonly ShareSource[];
  total: number;
  size: number;
  cap: number;
  glyphOnly?: boolean;
}

export function ShareAvatarStack({ sources, total, size, cap, glyphOnly = false }: ShareAvatarStackProps) {
  const shown = sources.slice(0, cap);
  const more = total - shown.length;
  const overlap = -Math.round(size * SHARE_STACK_OVERLAP);
  const place = (index: number) => ({ marginLeft: index === 0 ? 0 : overlap, display: 'inline-flex' });
  return (
    <span style={{ display: 'inline-flex', alignItems: 'center', flexShrink: 0 }}>
      {shown.map((source, index) => (
        <span key={index} style={place(index)}>
          <ShareAvatar name={source.displayName} avatarUrl={source.avatarUrl} size={size} glyphOnly={glyphOnly} />
        </span>
      ))}
      {more > 0 && (
        <span
          style={{
            ...place(shown.length),
            alignItems: 'center',
            justifyContent: 'center',
            boxSizing: 'border-box',
            width: size,
            height: size,
            borderRadius: '50%',
            background: S.card,
            border: `1.5px solid ${SHARE_LINE_COLOURS.moreBorder}`,
            color: S.wood,
            fontSize: size * 0.32,
            fontWeight: 600,
            fontFamily: SHARE_SANS_FONT,
          }}
        >
          +{more}
        </span>
      )}
    </span>
  );
}

export function ShareSectionLabel({ text }: { text: string }) {
  return (
    <div
      style={{
        fontSize: 10,
        fontWeight: 600,
        color: SHARE_LINE_COLOURS.label,
        letterSpacing: '0.08em',
        textTransform: 'uppercase',
        marginBottom: 8,
        fontFamily: SHARE_SANS_FONT,
      }}
    >
      {text}
    </div>
  );
}
