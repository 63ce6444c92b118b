import { act, cleanup, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { AsyncStatusView, type AsyncStatus, type AsyncStatusViewProps } from '../AsyncStatusView';
import { renderWithTexts } from './renderWithTexts';

afterEach(cleanup);

const rows = <ul aria-label="rows" />;

describe('AsyncStatusView', () => {
  it.each<[string, Omit<AsyncStatusViewProps, 'children'>, boolean, string[], boolean]>([
    // case, props, children given → texts shown, list shown
    ['first load', { status: 'initialLoading' }, true, ['Loading…'], false],
    ['failure without rows', { status: 'error' }, false, ['Load failed'], false],
    ['failure with its own text', { status: 'error', error: 'Network down' }, false, ['Network down'], false],
    ['failure with rows kept', { status: 'error', error: 'Network down' }, true, [], true],
    ['empty', { status: 'empty' }, true, ['Nothing here yet'], false],
    ['empty with title and hint', { status: 'empty', emptyTitle: 'No monitors', emptyHint: 'Create one' }, false, ['No monitors', 'Create one'], false],
    ['empty with an error of the rows it hides', { status: 'empty', error: 'Refresh failed', emptyTitle: 'None match' }, true, ['Refresh failed', 'None match'], false],
    ['ready with a refresh error', { status: 'ready', error: 'Refresh failed' }, true, ['Refresh failed'], true],
  ])('%s', (_, props, withRows, texts, listShown) => {
    renderWithTexts(<AsyncStatusView {...props}>{withRows ? rows : null}</AsyncStatusView>);
    for (const text of texts) expect(screen.getByText(text)).toBeInTheDocument();
    expect(screen.queryByRole('list', { name: 'rows' }) !== null).toBe(listShown);
  });

  it('offers a retry only when asked to, and shows the refreshing bar only while refreshing', async () => {
    const user = userEvent.setup();
    const onRetry = vi.fn();
    const { rerender } = renderWithTexts(<AsyncStatusView status="error" onRetry={onRetry} />);
    await user.click(screen.getByRole('button', { name: 'Retry' }));
    expect(onRetry).toHaveBeenCalledTimes(1);

    rerender(<AsyncStatusView status="refreshing">{rows}</AsyncStatusView>);
    expect(screen.getByTestId('refreshing-bar')).toBeInTheDocument();
    rerender(
      <AsyncStatusView status="refreshing" showRefreshingBar={false}>
        {rows}
      </AsyncStatusView>,
    );
    expect(screen.queryByTestId('refreshing-bar')).toBeNull();
    rerender(<AsyncStatusView status="error">{rows}</AsyncStatusView>);
    expect(screen.queryByRole('button', { name: 'Retry' })).toBeNull();
  });
});

describe('the keyboard after Retry', () => {
  let settle: (status: AsyncStatus) => void = () => undefined;

  function Owner({ loadsAtOnce = true }: { loadsAtOnce?: boolean }) {
    const [status, setStatus] = useState<AsyncStatus>('error');
    settle = setStatus;
    return (
      <>
        <button type="button">Filter</button>
        <AsyncStatusView status={status} onRetry={() => loadsAtOnce && setStatus('initialLoading')}>
          {status === 'ready' && rows}
        </AsyncStatusView>
      </>
    );
  }

  it.each<[string, AsyncStatus]>([
    ['what loaded', 'ready'],
    ['the error state again', 'error'],
    ['the empty state', 'empty'],
  ])('stays in the list area from its loading state to %s', async (_, answer) => {
    const user = userEvent.setup();
    renderWithTexts(<Owner />);
    screen.getByRole('button', { name: 'Retry' }).focus();
    await user.keyboard('{Enter}');

    const area = screen.getByText('Loading…');
    expect(area).toHaveFocus();
    act(() => settle(answer));
    expect(area).toHaveFocus();
    if (answer === 'ready') expect(area).toContainElement(screen.getByRole('list', { name: 'rows' }));
  });

  it('stays in the list area when the view loads again by itself while the keyboard is on Retry', () => {
    renderWithTexts(<Owner />);
    screen.getByRole('button', { name: 'Retry' }).focus();
    act(() => settle('initialLoading'));
    expect(screen.getByText('Loading…')).toHaveFocus();
  });

  it('leaves the keyboard where the user took it before the loading state came', async () => {
    const user = userEvent.setup();
    renderWithTexts(<Owner loadsAtOnce={false} />);
    await user.click(screen.getByRole('button', { name: 'Retry' }));
    await user.click(screen.getByRole('button', { name: 'Filter' }));
    act(() => settle('initialLoading'));
    expect(screen.getByRole('button', { name: 'Filter' })).toHaveFocus();
  });
});
