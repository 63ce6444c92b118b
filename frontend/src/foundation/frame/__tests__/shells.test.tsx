// The two app shells: which layout shows, what the navigation marks active, and the unread badge.
import { act, cleanup, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { MemoryRouter, Route, Routes } from 'react-router';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { registerUnreadCountSource } from '../../desktop/bridgeHooks';
import { translate } from '../../i18n/i18n';
import { ConfirmProvider } from '../../ui/ConfirmProvider';
import { useWorkspaceLayoutStore } from '../../workspace/useWorkspaceLayoutStore';
import { AppLayout } from '../AppLayout';
import { NAV_ITEMS } from '../navItems';
import { installViewport, removeViewport, setViewportWidth } from './fakeViewport';

const DESKTOP = 1280;
const MOBILE = 390;

function renderShell(path: string, width: number) {
  installViewport(width);
  return render(
    <MemoryRouter initialEntries={[path]}>
      <ConfirmProvider>
        <Routes>
          <Route path="/app" element={<AppLayout />}>
            <Route path="*" element={<p>page</p>} />
          </Route>
        </Routes>
      </ConfirmProvider>
    </MemoryRouter>,
  );
}

const primaryNav = () => screen.getByRole('navigation', { name: translate('a11y.primaryNav') });

function activeItemIds(): string[] {
  const labels = within(primaryNav())
    .queryAllByRole('link', { current: 'page' })
    .map((link) => link.textContent ?? '');
  return NAV_ITEMS.filter((item) => labels.includes(translate(item.labelKey))).map((item) => item.id);
}

beforeEach(() => {
  useWorkspaceLayoutStore.setState({ navCollapsed: false });
});

afterEach(() => {
  cleanup();
  removeViewport();
});

describe('layout mode', () => {
  it.each([
    [768, 'desktop'],
    [767, 'mobile'],
  ])('at %i px the layout is %s', (width, mode) => {
    renderShell('/app/home', width);
    expect(screen.queryByTestId('nav-rail') !== null).toBe(mode === 'desktop');
  });

  it('replaces the shell when the viewport crosses 768 px', () => {
    renderShell('/app/home', 900);
    expect(screen.getByTestId('nav-rail')).toBeInTheDocument();
    act(() => setViewportWidth(767));
    expect(screen.queryByTestId('nav-rail')).toBeNull();
    expect(screen.getByText('page')).toBeInTheDocument();
    act(() => setViewportWidth(768));
    expect(screen.getByTestId('nav-rail')).toBeInTheDocument();
  });
});

describe('active navigation item', () => {
  it.each([
    // [path, desktop rail, mobile tab bar]
    ['/app/home', ['home'], ['home']],
    ['/app/monitors', ['monitors'], ['monitors']],
    ['/app/monitors/abc/developments', [], ['monitors']],
    ['/app/monitors/abc/settings', [], []],
    ['/app/monitors/manage', ['manage'], []],
    ['/app/notifications/n1', [], ['notifications']],
    ['/app/me', ['me'], ['me']],
  ])('%s marks %j on the rail and %j in the tab bar', (path, desktop, mobile) => {
    renderShell(path, DESKTOP);
    expect(activeItemIds()).toEqual(desktop);
    cleanup();
    renderShell(path, MOBILE);
    expect(activeItemIds()).toEqual(mobile);
  });

  it('the tab bar leaves out the manage item', () => {
    renderShell('/app/home', MOBILE);
    expect(within(primaryNav()).queryByRole('link', { name: translate('nav.manage') })).toBeNull();
  });
});

describe('unread badge', () => {
  let unregister: (() => void) | null = null;
  afterEach(() => unregister?.());

  it.each([
    [0, null],
    [-1, null],
    [99, '99'],
    [100, '99+'],
  ])('a count of %i shows %s in both shells and the collapsed rail', (count, text) => {
    unregister = registerUnreadCountSource({ read: () => count, useCount: () => count });
    for (const [width, collapsed] of [
      [DESKTOP, false],
      [DESKTOP, true],
      [MOBILE, false],
    ] as const) {
      useWorkspaceLayoutStore.setState({ navCollapsed: collapsed });
      renderShell('/app/home', width);
      const badge = within(primaryNav()).queryByTestId('unread-badge');
      expect(badge?.textContent ?? null).toBe(text);
      cleanup();
    }
  });
});

describe('desktop rail', () => {
  it('collapses to 64 px with icons only and expands again to 216 px', async () => {
    const user = userEvent.setup();
    renderShell('/app/home', DESKTOP);
    const rail = screen.getByTestId('nav-rail');
    expect(rail).toHaveStyle({ width: '216px' });
    expect(within(rail).getByText(translate('nav.home'))).toBeInTheDocument();

    await user.click(within(rail).getByRole('button', { name: translate('workspace.collapseNav') }));
    expect(rail).toHaveStyle({ width: '64px' });
    expect(within(rail).queryByText(translate('nav.home'))).toBeNull();
    expect(within(rail).getByRole('link', { name: translate('nav.home') })).toHaveAttribute(
      'title',
      translate('nav.home'),
    );

    await user.click(within(rail).getByRole('button', { name: translate('workspace.expandNav') }));
    expect(rail).toHaveStyle({ width: '216px' });
  });
});
