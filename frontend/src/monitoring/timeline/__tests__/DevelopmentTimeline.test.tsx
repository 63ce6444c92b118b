// The timeline in the user's zone: day groups, the other-day badges, the undated group and the
// drawer that opens from an entry.
import { cleanup, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { renderWithTexts } from '../../../foundation/ui/__tests__/renderWithTexts';
import type { Development } from '../../api/monitorRecords';
import { DevelopmentTimeline } from '../DevelopmentTimeline';

vi.mock('../../api/monitorsApi', () => ({ fetchFeedItem: vi.fn(async (id: string) => ({ id, title: `Item ${id}` })) }));

const ZONE = 'Asia/Shanghai';

// Now: 10:00 on 20 May 2024 in Shanghai.
beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date('2024-05-20T02:00:00Z'));
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const ITEMS: Development[] = [
  // 00:30 today in Shanghai, still yesterday in UTC.
  { id: 'today', title: 'Just after midnight', occurredAt: '2024-05-19T16:30:00Z' },
  // Yesterday 23:50, updated today 09:00.
  { id: 'late', title: 'Late yesterday', occurredAt: '2024-05-19T15:50:00Z', lastMeaningfulAt: '2024-05-20T01:00:00Z' },
  { id: 'old', title: 'Last year', occurredAt: '2023-12-31T03:00:00Z', updates: [{}, {}], sourcePreviews: [{ displayName: 'A' }, { displayName: 'B' }, { displayName: 'C' }, { displayName: 'D' }, { displayName: 'E' }] },
  { id: 'broken', title: 'No usable time', occurredAt: 'soon', timelineAt: 'soon', lastMeaningfulAt: '2024-05-20T01:00:00Z' },
];

const groupTexts = () => screen.getAllByRole('heading', { level: 4 }).map((heading) => heading.textContent);
const entry = (title: string) => screen.getByRole('button', { name: new RegExp(title) });

describe('DevelopmentTimeline', () => {
  it('groups by day in the user\'s zone and badges updates made on another day', () => {
    renderWithTexts(<DevelopmentTimeline items={ITEMS} monitorId="m1" timeZone={ZONE} />);
    expect(groupTexts()).toEqual(['Today', 'Yesterday', '2023/12/31']);
    expect(within(entry('Late yesterday')).getByText('Updated Today')).toBeInTheDocument();
    expect(within(entry('Just after midnight')).queryByText(/Updated/)).toBeNull();
    // The undated entry: no heading, a dash for its time, no badge.
    const undated = entry('No usable time').closest('li')!;
    expect(within(undated).getByText('—')).toBeInTheDocument();
    expect(within(entry('No usable time')).queryByText(/Updated|Story started/)).toBeNull();
    expect(within(entry('Last year')).getByText('+2')).toBeInTheDocument();
    expect(within(entry('Last year')).getByText('· Judged')).toBeInTheDocument();
    expect(within(entry('Just after midnight').closest('li')!).getByText('00:30')).toBeInTheDocument();
  });

  it('in the latest order places entries by their update and tells when the story started', () => {
    renderWithTexts(<DevelopmentTimeline items={ITEMS.slice(1, 2)} monitorId="m1" timeZone={ZONE} sortMode="updated" />);
    expect(groupTexts()).toEqual(['Today']);
    expect(within(entry('Late yesterday')).getByText('Story started Yesterday')).toBeInTheDocument();
  });

  it('does not badge the highlighted entry', () => {
    renderWithTexts(<DevelopmentTimeline items={ITEMS} monitorId="m1" timeZone={ZONE} highlightDevelopmentId=" late " />);
    expect(entry('Late yesterday')).toHaveAttribute('aria-current', 'true');
    expect(within(entry('Late yesterday')).queryByText(/Updated/)).toBeNull();
  });

  it.each([
    [45, 'Showing 4 of 45 developments'],
    [4, null],
  ])('with a truncated total of %s says %s', (total, text) => {
    renderWithTexts(<DevelopmentTimeline items={ITEMS} monitorId="m1" timeZone={ZONE} truncatedTotal={total} />);
    if (text) expect(screen.getByText(text)).toBeInTheDocument();
    else expect(screen.queryByText(/Showing/)).toBeNull();
  });

  it('hands the choice to onSelect when given, else opens its own drawer', async () => {
    const user = userEvent.setup();
    const onSelect = vi.fn();
    const { unmount } = renderWithTexts(<DevelopmentTimeline items={ITEMS} monitorId="m1" timeZone={ZONE} onSelect={onSelect} />);
    await user.click(entry('Last year'));
    expect(onSelect).toHaveBeenCalledWith(ITEMS[2]);
    expect(screen.queryByRole('dialog')).toBeNull();
    unmount();

    renderWithTexts(<DevelopmentTimeline items={ITEMS} monitorId="m1" timeZone={ZONE} />);
    await user.click(entry('Last year'));
    expect(screen.getByRole('dialog', { name: 'Last year' })).toBeInTheDocument();
  });

  it('shows every entry of a list that repeats an id, each once', () => {
    // React reports entries it cannot tell apart, and may then mix them up on the next drawing.
    const reported = vi.spyOn(console, 'error').mockImplementation(() => {});
    try {
      const twice = [ITEMS[0], { ...ITEMS[1], id: 'today' }];
      renderWithTexts(<DevelopmentTimeline items={twice} monitorId="m1" timeZone={ZONE} />);
      expect(groupTexts()).toEqual(['Today', 'Yesterday']);
      expect(screen.getAllByRole('button', { name: /Just after midnight|Late yesterday/ })).toHaveLength(2);
      expect(reported).not.toHaveBeenCalled();
    } finally {
      reported.mockRestore();
    }
  });

  it('renders nothing without items', () => {
    const { container } = renderWithTexts(<DevelopmentTimeline items={[]} monitorId="m1" timeZone={ZONE} />);
    expect(container).toBeEmptyDOMElement();
  });
});
