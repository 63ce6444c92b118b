// How a loaded page meets the read marks set here.
import { describe, expect, it } from 'vitest';
import { notificationItem } from '../../__tests__/notificationFixture';
import { mergeReadMarks } from '../readMarks';

const item = notificationItem;

const LOCAL = '2026-01-02T00:00:00Z';
const SERVICE = '2026-01-03T00:00:00Z';

describe('mergeReadMarks', () => {
  it.each([
    ['the service read it', SERVICE, LOCAL, false, SERVICE],
    ['marked here, not yet reported', null, LOCAL, false, LOCAL],
    ['marked here but the service refused', null, LOCAL, true, null],
    ['refused, then read elsewhere', SERVICE, LOCAL, true, SERVICE],
    ['unread everywhere', null, null, false, null],
  ])('%s', (_, service, held, refused, expected) => {
    const merged = mergeReadMarks([item('a', { readAt: service })], [item('a', { readAt: held })], new Set(refused ? ['a'] : []));
    expect(merged.map((entry) => entry.readAt)).toEqual([expected]);
  });

  it('keeps the answer and its order, dropping what the answer lacks', () => {
    const merged = mergeReadMarks([item('b'), item('a')], [item('a', { readAt: LOCAL }), item('gone', { readAt: LOCAL })], new Set());
    expect(merged.map((entry) => [entry.id, entry.readAt])).toEqual([['b', null], ['a', LOCAL]]);
  });
});
