import { describe, expect, it } from 'vitest';
import { pinnedIdsFor } from '../listRules';
import { notificationItem } from '../../__tests__/notificationFixture';

const item = notificationItem;

describe('pinnedIdsFor', () => {
  const items = [item('a', { developmentId: 'd1' }), item('b', { developmentId: ' d1 ' }), item('c')];
  it.each([
    [null, []],
    ['a', ['a', 'b']],
    ['c', ['c']],
    ['not-held', ['not-held']],
  ])('selection %j pins %j', (selected, pinned) => {
    expect([...pinnedIdsFor(items, selected)].sort()).toEqual(pinned);
  });
});
