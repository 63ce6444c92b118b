// The rows of the last-developments card: a three-column grid when wide, boxes when narrow.
import { ShareAvatar, ShareAvatarStack } from './ShareAvatar';
import { SHARE_CARD_STYLE as S, SHARE_LINE_COLOURS, SHARE_ROW_AVATAR_CAP, SHARE_SERIF_FONT, splitShareTime } from './shareCardStyle';
import type { ShareRow } from './shareModel';

interface RowsProps {
  rows: readonly ShareRow[];
  glyphOnly: boolean;
}

const timeStyle = { fontSize: 11, fontWeight: 500, color: S.wood } as const;

function RowStack({ row, size, glyphOnly }: { row: ShareRow; size: number; glyphOnly: boolean }) {
  if (row.sources.length <= 1) return null;
  return (
    <div style={{ marginTop: 6 }}>
      <ShareAvatarStack sources={row.sources} total={row.sources.length} size={size} cap={SHARE_ROW_AVATAR_CAP} glyphOnly={glyphOnly} />
    </div>
  );
}

function rowAvatarName(row: ShareRow): string {
  return row.sources[0]?.displayName || row.sourceName;
}

export function WideShareRows({ rows, glyphOnly }: RowsProps) {
  return (
    <div data-share-rows="wide" style={{ marginTop: 16 }}>
      {rows.map((row, index) => {
        const { date, clock } = splitShareTime(row.time);
        return (
          <div
            key={index}
            style={{
              display: 'grid',
              gridTemplateColumns: '72px 28px 1fr',
              columnGap: 12,
              alignItems: 'start',
              paddingTop: index === 0 ? 4 : 12,
              paddingBottom: 12,
              borderTop: index === 0 ? undefined : `1px solid ${SHARE_LINE_COLOURS.rowRule}`,
            }}
          >
            <div style={{ ...timeStyle, lineHeight: '15px', fontVariantNumeric: 'tabular-nums', marginTop: 4 }}>
              <div>{date}</div>
              {clock && <div>{clock}</div>}
            </div>
            <div style={{ marginTop: 2 }}>
              <ShareAvatar name={rowAvatarName(row)} avatarUrl={row.sources[0]?.avatarUrl} size={28} glyphOnly={glyphOnly} />
            </div>
            <div style={{ minWidth: 0 }}>
              <div style={{ fontSize: 14.5, lineHeight: '20px', fontWeight: 600, color: S.ink, fontFamily: SHARE_SERIF_FONT }}>
                {row.headline}
              </div>
              <div style={{ marginTop: 4, fontSize: 11.5, color: S.muted }}>{row.sourceName}</div>
              <RowStack row={row} size={18} glyphOnly={glyphOnly} />
            </div>
          </div>
        );
      })}
    </div>
  );
}

export function NarrowShareRows({ rows, glyphOnly }: RowsProps) {
  return (
    <div data-share-rows="narrow" style={{ marginTop: 16 }}>
      {rows.map((row, index) => (
        <div
          key={index}
          style={{
            display: 'flex',
            gap: 10,
            background: S.card,
            padding: '11px 12px',
            marginTop: index === 0 ? 0 : 8,
          }}
        >
          <div style={{ marginTop: 2 }}>
            <ShareAvatar name={rowAvatarName(row)} avatarUrl={row.sources[0]?.avatarUrl} size={26} glyphOnly={glyphOnly} />
          </div>
          <div style={{ minWidth: 0, flex: 1 }}>
            <div style={timeStyle}>{row.time}</div>
            <div style={{ marginTop: 3, fontSize: 14, lineHeight: '20px', fontWeight: 600, color: S.ink, fontFamily: SHARE_SERIF_FONT }}>
              {row.headline}
            </div>
            <div style={{ marginTop: 4, fontSize: 11, color: S.muted }}>{row.sourceName}</div>
            <RowStack row={row} size={20} glyphOnly={glyphOnly} />
          </div>
        </div>
      ))}
    </div>
  );
}
