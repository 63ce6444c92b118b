import { cleanup, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { renderWithTexts } from '../../../foundation/ui/__tests__/renderWithTexts';
import type { Development } from '../../api/monitorRecords';
import { DevelopmentDrawer } from '../DevelopmentDrawer';

vi.mock('../../api/monitorsApi', () => ({ fetchFeedItem: vi.fn(async (id: string) => ({ id, title: `Item ${id}` })) }));

afterEach(cleanup);

// An id with a slash, a blank and a quote: no selector may be built from it.
const ODD_ID = 'feed/7 "x"';

const DEVELOPMENT: Development = {
  id: 'd1',
  title: 'Pilot line',
  primarySourceDisplayName: '  ',
  summary: 'Line one\nLine two',
  updates: [
    { at: '2024-05-01T02:00:00Z', title: 'Ten o\'clock' },
    { at: 'whenever', title: '  ' },
    { at: '2024-05-01T01:00:00Z', title: 'Nine o\'clock', feedItemId: ODD_ID },
  ],
  evidenceItemIds: ['f1', ODD_ID],
};

describe('DevelopmentDrawer', () => {
  it('lists beats oldest first with the unparseable one first, and scrolls to the evidence entry by id', async () => {
    const user = userEvent.setup();
    const scroll = vi.fn();
    Element.prototype.scrollIntoView = scroll;
    renderWithTexts(
      <DevelopmentDrawer open onClose={() => {}} monitorId="m1" development={DEVELOPMENT} timeZone="Asia/Shanghai" />,
    );
    const dialog = screen.getByRole('dialog', { name: 'Pilot line' });
    expect(within(dialog).getByText('2 items · Development')).toBeInTheDocument();
    const beats = within(dialog).getByRole('heading', { name: 'Material updates' }).nextElementSibling as HTMLElement;
    expect(within(beats).getAllByRole('listitem').map((li) => li.textContent)).toEqual([
      '—',
      '5/1 09:00Nine o\'clock',
      '5/1 10:00Ten o\'clock',
    ]);
    await user.click(within(beats).getByRole('button', { name: /Nine o'clock/ }));
    expect(scroll).toHaveBeenCalledTimes(1);
    expect(scroll.mock.contexts[0]).toBe(document.getElementById(`development-evidence-${ODD_ID}`));
    expect(within(dialog).getByText('#2')).toBeInTheDocument();
    expect(await within(dialog).findByRole('button', { name: `Item ${ODD_ID}` })).toBeInTheDocument();
  });

  it('says so when there is no evidence', () => {
    renderWithTexts(
      <DevelopmentDrawer open onClose={() => {}} monitorId="m1" development={{ id: 'd2', evidenceItemIds: [] }} />,
    );
    expect(screen.getByRole('dialog', { name: 'Development' })).toBeInTheDocument();
    expect(screen.getByText('No evidence yet')).toBeInTheDocument();
  });
});
