// The detail card as a user meets it: header, byline, trigger item and both forms of the actions.
import { cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { MemoryRouter } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { openExternalUrl } from '../../../foundation/desktop/desktopBridge';
import { installViewport, removeViewport } from '../../../foundation/frame/__tests__/fakeViewport';
import type { NotificationItem } from '../../api/notificationTypes';
import { NotificationDetailCard } from '../NotificationDetailCard';
import { notificationItem } from '../../__tests__/notificationFixture';
import { expectBusy } from '../../../foundation/ui/__tests__/expectBusy';

vi.mock('../../../foundation/desktop/desktopBridge', () => ({ openExternalUrl: vi.fn(async () => true) }));
vi.mock('../../../monitoring/api/monitorsApi', () => ({
  fetchFeedItem: vi.fn(async (id: string) => ({ id, title: `Item ${id}`, summary: 'What happened' })),
}));

const item = (fields: Partial<NotificationItem> = {}) =>
  notificationItem('n1', {
    alertId: 'a1',
    title: 'Pilot line opens',
    body: 'Cells for qualification.',
    monitorId: 'm1',
    monitorTitle: 'Batteries',
    createdAt: '2026-01-01T08:00:00Z',
    ...fields,
  });

function renderCard(notification: NotificationItem, flags: { marking?: boolean; deleting?: boolean } = {}) {
  const onMarkRead = vi.fn();
  const onDelete = vi.fn();
  const card = (shown: NotificationItem, marking = flags.marking ?? false) => (
    <MemoryRouter>
      <NotificationDetailCard item={shown} onMarkRead={onMarkRead} marking={marking} onDelete={onDelete} deleting={flags.deleting ?? false} />
    </MemoryRouter>
  );
  const { rerender } = render(card(notification));
  return { onMarkRead, onDelete, redraw: (shown: NotificationItem, marking?: boolean) => rerender(card(shown, marking)) };
}

afterEach(() => {
  cleanup();
  removeViewport();
  vi.clearAllMocks();
  document.body.style.overflow = '';
});

describe('NotificationDetailCard header and body', () => {
  beforeEach(() => installViewport(1280));

  it('shows urgency, reason, monitor, headline, second line and the trigger item', async () => {
    renderCard(item({ urgencyScore: 0.82, reasonCode: 'keyword_hit', feedItemId: 'f1' }));
    const meter = screen.getByRole('meter', { name: 'Urgency score 82%' });
    expect(meter).toHaveAttribute('aria-valuenow', '82');
    expect(meter.firstElementChild).toHaveClass('bg-vel-danger');
    expect(meter.firstElementChild).toHaveStyle({ width: '82%' });
    expect(screen.getByText('Audit · Keyword hit')).toBeInTheDocument();
    expect(screen.getByText('Batteries')).toBeInTheDocument();
    expect(screen.getByRole('heading', { level: 2, name: 'Pilot line opens' })).toBeInTheDocument();
    expect(screen.getByText('Cells for qualification.')).toBeInTheDocument();
    expect(screen.getByText('Triggering item')).toBeInTheDocument();
    expect(await screen.findByText('Item f1')).toBeInTheDocument();
  });

  it('leaves out what the item lacks', () => {
    renderCard(item({ urgencyScore: null, reasonCode: null, feedItemId: null, monitorTitle: ' ' }));
    expect(screen.queryByRole('meter')).toBeNull();
    expect(screen.queryByText(/^Audit/)).toBeNull();
    expect(screen.queryByText('Triggering item')).toBeNull();
    expect(screen.getByText('Untitled monitor')).toBeInTheDocument();
  });

  it.each([
    ['a web link: one button', { sourceDisplayName: 'Grid Post', authorScreenName: 'abc', link: ' HTTPS://a.example/x ' }, 'Grid Post', '@abc', true],
    ['an ftp link: plain', { sourceDisplayName: '', authorScreenName: 'abc', link: 'ftp://a.example/x' }, '@abc', 'Source', false],
  ])('byline with %s', (_, fields, name, under, clickable) => {
    renderCard(item(fields));
    const button = screen.queryByRole('button', { name: new RegExp(name) });
    expect(screen.getByText(name, { selector: '.font-bold' })).toBeInTheDocument();
    expect(screen.getByText(under)).toBeInTheDocument();
    expect(button !== null).toBe(clickable);
    expect(screen.queryByRole('button', { name: /View original/ }) !== null).toBe(clickable);
    if (button) {
      fireEvent.click(button);
      expect(openExternalUrl).toHaveBeenCalledWith('HTTPS://a.example/x');
    }
  });

  it('shows no byline without name or handle', () => {
    renderCard(item({ sourceDisplayName: null, authorScreenName: ' ' }));
    expect(screen.queryByText('Source')).toBeNull();
  });
});

describe('NotificationActionBar on the desktop', () => {
  it('hands the keyboard to the headline once "Mark read" is done and goes away', () => {
    const { redraw } = renderCard(item());
    const markRead = screen.getByRole('button', { name: 'Mark read' });
    markRead.focus();
    redraw(item(), true);
    expect(document.activeElement).toBe(markRead);
    redraw(item({ readAt: '2026-01-01T09:00:00Z' }));
    expect(screen.queryByRole('button', { name: 'Mark read' })).toBeNull();
    expect(document.activeElement).toBe(screen.getByRole('heading', { level: 2 }));
  });

  beforeEach(() => installViewport(1280));

  it('links to the developments at the alert and calls the actions', () => {
    const { onMarkRead, onDelete } = renderCard(item());
    const nav = screen.getByRole('navigation', { name: 'Notification detail' });
    expect(within(nav).getByRole('link', { name: 'Open monitor' })).toHaveAttribute('href', '/app/monitors/m1/developments?alertId=a1');
    fireEvent.click(screen.getByRole('button', { name: 'Mark read' }));
    expect(onMarkRead).toHaveBeenCalledWith('n1');
    fireEvent.click(screen.getByRole('button', { name: 'Delete notification' }));
    expect(onDelete).toHaveBeenCalledTimes(1);
  });

  it('shares the notification as a card', () => {
    renderCard(item());
    fireEvent.click(screen.getByRole('button', { name: 'Share' }));
    const preview = screen.getByRole('dialog', { name: 'Share preview' });
    expect(within(preview).getByText('Notice')).toBeInTheDocument();
    expect(within(preview).getByText('Topic · Batteries')).toBeInTheDocument();
  });

  it('opens the quality report for the notification', () => {
    renderCard(item());
    fireEvent.click(screen.getByRole('button', { name: 'Feedback' }));
    expect(screen.getByRole('dialog')).toBeInTheDocument();
  });

  it.each([
    ['read', { readAt: '2026-01-01T09:00:00Z' }, {}, { markRead: null, markBusy: false, delete: 'Delete notification', deleteState: 'enabled' }],
    ['marking', {}, { marking: true }, { markRead: 'Loading…', markBusy: true, delete: 'Delete notification', deleteState: 'disabled' }],
    ['deleting', {}, { deleting: true }, { markRead: 'Mark read', markBusy: false, delete: 'Loading…', deleteState: 'busy' }],
  ])('while %s', (_, fields, flags, expected) => {
    renderCard(item(fields), flags);
    // The right-hand group: mark read (while unread), feedback, delete.
    const group = Array.from(screen.getByRole('button', { name: 'Feedback' }).parentElement?.children ?? []);
    const remove = group.at(-1);
    if (expected.markRead === null) expect(group).toHaveLength(2);
    else {
      expect(group[0]).toHaveTextContent(expected.markRead);
      // The pressed action keeps the keyboard and says it runs; the other one waits for it.
      if (expected.markBusy) expectBusy(group[0] as HTMLElement);
      else expect(group[0]).toBeDisabled();
    }
    expect(remove).toHaveTextContent(expected.delete);
    if (expected.deleteState === 'busy') expectBusy(remove as HTMLElement);
    else expect(remove?.hasAttribute('disabled')).toBe(expected.deleteState === 'disabled');
  });
});

describe('NotificationActionBar on a phone', () => {
  beforeEach(() => installViewport(390));

  it('offers no mark-read and holds the rest in a sheet that locks scrolling', () => {
    const { onDelete } = renderCard(item({ link: 'https://a.example/x' }));
    expect(screen.queryByRole('button', { name: 'Mark read' })).toBeNull();
    expect(screen.getByRole('link', { name: 'Open monitor' })).toHaveAttribute('href', '/app/monitors/m1/developments?alertId=a1');
    const more = screen.getByRole('button', { name: 'More actions' });
    expect(more).toHaveAttribute('aria-expanded', 'false');
    document.body.style.overflow = 'scroll';
    fireEvent.click(more);
    const sheet = screen.getByRole('dialog', { name: 'More' });
    expect(more).toHaveAttribute('aria-expanded', 'true');
    expect(document.body.style.overflow).toBe('hidden');
    fireEvent.click(within(sheet).getByRole('button', { name: 'Delete notification' }));
    expect(onDelete).toHaveBeenCalledTimes(1);
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(document.body.style.overflow).toBe('scroll');
  });

  it.each([
    ['Escape', () => fireEvent.keyDown(window, { key: 'Escape' })],
    ['the backdrop', () => fireEvent.click(screen.getAllByRole('button', { name: 'Cancel' })[0])],
    ['a click inside the panel: stays open', () => fireEvent.click(screen.getByRole('dialog'))],
  ])('closes the sheet with %s', (how, act) => {
    renderCard(item());
    fireEvent.click(screen.getByRole('button', { name: 'More actions' }));
    act();
    const staysOpen = how.includes('stays open');
    expect(screen.queryByRole('dialog') !== null).toBe(staysOpen);
    expect(document.body.style.overflow).toBe(staysOpen ? 'hidden' : '');
  });

  it.each([
    ['marking', { marking: true }],
    ['deleting', { deleting: true }],
  ])('more actions says it is busy while %s', (_, flags) => {
    renderCard(item(), flags);
    expectBusy(screen.getByRole('button', { name: 'More actions' }));
  });

  it('shares from the sheet over it, and closes the sheet once the preview has closed', async () => {
    renderCard(item({ sourceDisplayName: 'Reuters' }));
    fireEvent.click(screen.getByRole('button', { name: 'More actions' }));
    fireEvent.click(within(screen.getByRole('dialog', { name: 'More' })).getByRole('button', { name: 'Share' }));
    const preview = screen.getByRole('dialog', { name: 'Share preview' });
    expect(within(preview).getByText('Pilot line opens')).toBeInTheDocument();
    expect(screen.getByRole('dialog', { name: 'More' })).toBeInTheDocument();
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(screen.queryByRole('dialog', { name: 'Share preview' })).toBeNull();
    await waitFor(() => expect(screen.queryByRole('dialog', { name: 'More' })).toBeNull());
  });

  it('opens the source from the sheet only for web links', () => {
    renderCard(item({ link: 'https://a.example/x' }));
    fireEvent.click(screen.getByRole('button', { name: 'More actions' }));
    fireEvent.click(within(screen.getByRole('dialog')).getByRole('button', { name: 'View original' }));
    expect(openExternalUrl).toHaveBeenCalledWith('https://a.example/x');
    expect(screen.queryByRole('dialog')).toBeNull();
  });
});
