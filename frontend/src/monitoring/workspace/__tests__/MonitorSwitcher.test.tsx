// The mobile switcher: what the trigger shows, choosing from the popup, and closing it.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { MemoryRouter } from 'react-router';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { EnglishTexts } from '../../../foundation/i18n/testTexts';
import type { Monitor } from '../../api/monitorRecords';
import { MonitorSwitcher } from '../MonitorSwitcher';

const monitors: Monitor[] = [
  { id: 'a', title: 'Grid storage', createdAt: '2026-01-01T00:00:00Z', metrics: { heatIndex: 4.25, newLast24h: 3 } },
  { id: 'b', title: 'Port congestion', createdAt: '2026-01-01T00:00:00Z', createStatus: 'processing', metrics: { heatIndex: 9 } },
  { id: 'c', title: 'Chip export rules', createdAt: '2026-01-01T00:00:00Z' },
];

const hoursAgo = (hours: number) => new Date(Date.now() - hours * 3_600_000).toISOString();

function renderSwitcher(currentId: string | null, onSelect = vi.fn(), shown: Monitor[] = monitors) {
  render(
    <MemoryRouter>
      <EnglishTexts>
        <button type="button">elsewhere</button>
        <MonitorSwitcher monitors={shown} currentId={currentId} onSelect={onSelect} />
      </EnglishTexts>
    </MemoryRouter>,
  );
  return onSelect;
}

const trigger = () => screen.getByRole('button', { expanded: false });
const popup = () => screen.queryByRole('listbox', { name: 'Monitor list' });

afterEach(cleanup);

describe('MonitorSwitcher', () => {
  it.each([
    ['a', 'Grid storage', '4.3'],
    ['b', 'Port congestion', '…'],
    ['c', 'Chip export rules', '—'],
    ['gone', 'Grid storage', '4.3'],
  ])('with current %s shows %s and the badge %s', (current, title, badge) => {
    renderSwitcher(current);
    expect(trigger()).toHaveTextContent(title);
    expect(trigger()).toHaveTextContent(badge);
  });

  it('lists every monitor with its count, chooses one and closes', () => {
    const onSelect = renderSwitcher('a');
    fireEvent.click(trigger());
    expect(screen.getByRole('button', { expanded: true })).toHaveAttribute('aria-controls', popup()!.id);
    expect(popup()).toHaveTextContent('3 total');
    expect(screen.getByRole('option', { name: /Grid storage/ })).toHaveAttribute('aria-selected', 'true');
    expect(screen.getByRole('option', { name: /Chip export rules/ })).toHaveTextContent('+0');
    expect(screen.getByRole('link', { name: 'All monitors (3)' })).toHaveAttribute('href', '/app/monitors/manage');
    fireEvent.click(screen.getByRole('option', { name: /Port congestion/ }));
    expect(onSelect).toHaveBeenCalledWith('b');
    expect(popup()).toBeNull();
  });

  it.each([
    ['the activity time', { updatedAt: '2026-01-01T00:00:00Z', metrics: { lastActivityAt: hoursAgo(2) } }, 'Updated 2 h ago'],
    ['the last change without an activity time', { updatedAt: hoursAgo(5), metrics: {} }, 'Updated 5 h ago'],
    // The creation time (minutes ago here) is no update.
    ['a dash with neither', { createdAt: hoursAgo(0) }, 'Updated —'],
  ])('dates an option by %s', (_name, fields, shown) => {
    renderSwitcher('a', vi.fn(), [{ id: 'a', title: 'Grid storage', createdAt: '2026-01-01T00:00:00Z', ...fields }]);
    fireEvent.click(trigger());
    expect(screen.getByRole('option', { name: /Grid storage/ })).toHaveTextContent(shown);
  });

  it.each([
    ['a press outside', () => fireEvent.mouseDown(screen.getByRole('button', { name: 'elsewhere' }))],
    ['Escape', () => fireEvent.keyDown(window, { key: 'Escape' })],
  ])('closes on %s', (_name, act) => {
    renderSwitcher('a');
    fireEvent.click(trigger());
    fireEvent.mouseDown(popup()!);
    expect(popup()).not.toBeNull();
    act();
    expect(popup()).toBeNull();
  });

  describe('from the keyboard', () => {
    const focusedOption = () => (document.activeElement?.getAttribute('role') === 'option' ? document.activeElement.textContent : null);

    it('opens onto the current monitor, moves with the arrows, Home and End, and chooses with Enter', async () => {
      const user = userEvent.setup();
      const onSelect = renderSwitcher('b');
      trigger().focus();
      await user.keyboard('{Enter}');
      expect(focusedOption()).toMatch(/Port congestion/);
      const walk: Array<[string, RegExp]> = [
        ['{ArrowDown}', /Chip export rules/],
        ['{ArrowDown}', /Grid storage/],
        ['{ArrowUp}', /Chip export rules/],
        ['{Home}', /Grid storage/],
        ['{End}', /Chip export rules/],
      ];
      for (const [key, option] of walk) {
        await user.keyboard(key);
        expect(focusedOption()).toMatch(option);
      }
      await user.keyboard('{Enter}');
      expect(onSelect).toHaveBeenCalledWith('c');
      expect(popup()).toBeNull();
      expect(trigger()).toHaveFocus();
    });

    it.each(['{Escape}', '{Tab}', '{Shift>}{Tab}{/Shift}'])('closes on %s without choosing and gives the focus back to the trigger', async (key) => {
      const user = userEvent.setup();
      const onSelect = renderSwitcher('a');
      trigger().focus();
      await user.keyboard('{Enter}{ArrowDown}');
      expect(focusedOption()).toMatch(/Port congestion/);
      await user.keyboard(key);
      expect(popup()).toBeNull();
      expect(trigger()).toHaveFocus();
      expect(onSelect).not.toHaveBeenCalled();
    });

    it('closes when the focus goes anywhere else', async () => {
      const user = userEvent.setup();
      renderSwitcher('a');
      trigger().focus();
      await user.keyboard('{Enter}');
      act(() => screen.getByRole('button', { name: 'elsewhere' }).focus());
      expect(popup()).toBeNull();
    });
  });
});
