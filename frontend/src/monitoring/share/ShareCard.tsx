// The share card: a share model drawn with fixed sizes and colours, as the preview shows it and
// the export captures it.
import type { CSSProperties } from 'react';
import { useTranslation } from 'react-i18next';
import { ShareAvatarStack, ShareSectionLabel } from './ShareAvatar';
import { NarrowShareRows, WideShareRows } from './ShareCardRows';
import {
  SHARE_AVATAR_CAP,
  SHARE_CARD_STYLE as S,
  SHARE_LINE_COLOURS,
  SHARE_SANS_FONT,
  SHARE_SERIF_FONT,
  shareSourcesLine,
} from './shareCardStyle';
import type { ShareCardModel } from './shareModel';

export interface ShareCardProps {
  model: ShareCardModel;
  width?: number;
  /** Every avatar as its initial: remote pictures cannot be captured. */
  glyphOnly?: boolean;
}

const boxStyle: CSSProperties = {
  background: S.card,
  padding: '12px 14px',
  borderLeft: `2px solid ${SHARE_LINE_COLOURS.boxRule}`,
};

function SourcesBlock({ model, wide, glyphOnly }: { model: ShareCardModel; wide: boolean; glyphOnly: boolean }) {
  const { t } = useTranslation();
  const sources = model.sources ?? [];
  const total = model.sourceTotal || sources.length;
  const evidence = model.evidenceCount ?? 0;
  const under = evidence > 0 ? t('share.evidenceCount', { count: evidence }) : model.time;
  return (
    <section style={{ marginTop: 18 }}>
      <ShareSectionLabel text={t('share.sectionSources')} />
      <div style={{ display: 'flex', alignItems: 'center', gap: 12 }}>
        <ShareAvatarStack sources={sources} total={total} size={wide ? 32 : 28} cap={SHARE_AVATAR_CAP} glyphOnly={glyphOnly} />
        <div style={{ minWidth: 0 }}>
          <div style={{ fontSize: 13, lineHeight: '17px', fontWeight: 500, color: S.ink }}>{shareSourcesLine(sources, total)}</div>
          {under && <div style={{ marginTop: 3, fontSize: 12, lineHeight: '16px', color: S.muted }}>{under}</div>}
        </div>
      </div>
    </section>
  );
}

function NotificationBlocks({ model, wide, glyphOnly }: { model: ShareCardModel; wide: boolean; glyphOnly: boolean }) {
  const { t } = useTranslation();
  const trigger = (model.triggerExcerpt ?? '').trim();
  return (
    <>
      {(model.sources?.length ?? 0) > 0 && <SourcesBlock model={model} wide={wide} glyphOnly={glyphOnly} />}
      {model.beat?.title && (
        <section style={{ marginTop: 18 }}>
          <ShareSectionLabel text={t('share.sectionBeat')} />
          <div style={boxStyle}>
            <div style={{ fontSize: 11, fontWeight: 500, color: S.wood }}>{model.beat.time}</div>
            <div style={{ marginTop: 5, fontSize: 14.5, lineHeight: '20px', fontWeight: 600, color: S.ink, fontFamily: SHARE_SERIF_FONT }}>
              {model.beat.title}
            </div>
          </div>
        </section>
      )}
      {trigger && (
        <section style={{ marginTop: 18 }}>
          <ShareSectionLabel text={t('share.sectionTrigger')} />
          <div style={{ ...boxStyle, fontSize: 14, lineHeight: '20px', color: S.ink, opacity: 0.88, whiteSpace: 'pre-line' }}>
            {model.triggerExcerpt}
          </div>
        </section>
      )}
    </>
  );
}

export function ShareCard({ model, width = S.width, glyphOnly = false }: ShareCardProps) {
  const wide = width >= S.desktopWidth;
  return (
    <article
      data-share-card={wide ? 'wide' : 'narrow'}
      style={{
        boxSizing: 'border-box',
        width,
        background: S.paper,
        color: S.ink,
        textAlign: 'left',
        padding: wide ? '32px 36px 26px' : '26px 28px 26px',
        fontFamily: SHARE_SANS_FONT,
        overflowWrap: 'anywhere',
      }}
    >
      <div style={{ fontSize: 11, fontWeight: 500, color: S.wood, letterSpacing: '0.04em' }}>{model.kindLine}</div>
      <h2
        style={{
          margin: '10px 0 0',
          fontSize: wide ? 24 : 22,
          lineHeight: wide ? '32px' : '30px',
          fontWeight: 600,
          color: S.ink,
          fontFamily: SHARE_SERIF_FONT,
        }}
      >
        {model.title}
      </h2>
      {model.summary && (
        <p style={{ margin: '12px 0 0', fontSize: wide ? 14.5 : 14, lineHeight: '22px', opacity: 0.82, whiteSpace: 'pre-line' }}>
          {model.summary}
        </p>
      )}
      {model.kind === 'notification' && <NotificationBlocks model={model} wide={wide} glyphOnly={glyphOnly} />}
      {model.kind === 'developments' &&
        (wide ? (
          <WideShareRows rows={model.rows ?? []} glyphOnly={glyphOnly} />
        ) : (
          <NarrowShareRows rows={model.rows ?? []} glyphOnly={glyphOnly} />
        ))}
      {model.kind === 'brief' && (model.paragraphs?.length ?? 0) > 0 && (
        <div style={{ marginTop: 14 }}>
          {model.paragraphs?.map((paragraph, index) => (
            <p
              key={index}
              style={{ margin: index === 0 ? 0 : '10px 0 0', fontSize: 14, lineHeight: '22px', opacity: 0.88, whiteSpace: 'pre-line' }}
            >
              {paragraph}
            </p>
          ))}
        </div>
      )}
      {model.topic && <div style={{ marginTop: 16, fontSize: 12.5, lineHeight: '17px', color: S.muted }}>{model.topic}</div>}
      <footer
        style={{
          marginTop: 24,
          paddingTop: 14,
          borderTop: `1px solid ${SHARE_LINE_COLOURS.footerRule}`,
          display: 'flex',
          alignItems: 'baseline',
          gap: 12,
          fontSize: 11.5,
        }}
      >
        <span style={{ flex: 1, minWidth: 0, lineHeight: '16px', color: SHARE_LINE_COLOURS.label }}>
          {model.brand} · {model.footerTagline}
        </span>
        <span style={{ fontWeight: 500, color: SHARE_LINE_COLOURS.site }}>{model.site}</span>
      </footer>
    </article>
  );
}
