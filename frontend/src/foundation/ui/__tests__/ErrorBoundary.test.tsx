// A view that throws leaves the frame usable: its place shows the error state with "Try again",
// which mounts it afresh; another address tries again by itself; a drawer keeps its close button.
import { cleanup, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { Link, MemoryRouter, Outlet, Route, Routes } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import '../../i18n/i18n';
import { RouteErrorBoundary } from '../../frame/RouteErrorBoundary';
import { Drawer } from '../Drawer';

let failing = true;

function Fragile({ name }: { name: string }) {
  if (failing) throw new TypeError("Cannot read properties of null (reading 'createStatus')");
  return <p>{name} content</p>;
}

function Frame() {
  return (
    <>
      <nav aria-label="Primary navigation">
        <Link to="/a">Page A</Link>
        <Link to="/b">Page B</Link>
      </nav>
      <main tabIndex={-1}>
        <RouteErrorBoundary>
          <Outlet />
        </RouteErrorBoundary>
      </main>
    </>
  );
}

function renderFrame() {
  render(
    <MemoryRouter initialEntries={['/a']}>
      <Routes>
        <Route element={<Frame />}>
          <Route path="/a" element={<Fragile name="A" />} />
          <Route path="/b" element={<Fragile name="B" />} />
        </Route>
      </Routes>
    </MemoryRouter>,
  );
}

const reports = () => vi.mocked(console.error).mock.calls.filter(([first]) => String(first).startsWith('['));

beforeEach(() => {
  failing = true;
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
});

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe('a routed page that throws', () => {
  it('shows the error state under a usable frame, reports once, and mounts afresh on Try again', async () => {
    const user = userEvent.setup();
    renderFrame();

    expect(screen.getByText('Load failed')).toBeInTheDocument();
    expect(screen.getByRole('link', { name: 'Page B' })).toBeInTheDocument();
    expect(reports()).toHaveLength(1);
    expect(String(reports()[0][0])).toMatch(/^\[page\] .*reading 'createStatus'/);

    failing = false;
    await user.click(screen.getByRole('button', { name: 'Try again' }));
    expect(screen.getByText('A content')).toBeInTheDocument();
  });

  it.each([
    ['mounts afresh', false],
    ['fails again', true],
  ])('hands the keyboard from Try again to the page region when the view %s', async (_, failsAgain) => {
    const user = userEvent.setup();
    renderFrame();
    failing = failsAgain;
    screen.getByRole('button', { name: 'Try again' }).focus();
    await user.keyboard('{Enter}');
    expect(screen.getByRole('main')).toHaveFocus();
  });

  it('tries again by itself at another address', async () => {
    const user = userEvent.setup();
    renderFrame();
    expect(screen.getByRole('button', { name: 'Try again' })).toBeInTheDocument();
    failing = false;
    await user.click(screen.getByRole('link', { name: 'Page B' }));
    expect(screen.getByText('B content')).toBeInTheDocument();
  });
});

it('a drawer whose body throws shows the error state and still closes', async () => {
  const user = userEvent.setup();
  const onClose = vi.fn();
  render(
    <Drawer open onClose={onClose} title="Reader" footer={<button type="button">Open source</button>}>
      <Fragile name="Body" />
    </Drawer>,
  );
  const dialog = screen.getByRole('dialog', { name: 'Reader' });
  expect(dialog).toHaveTextContent('Load failed');
  expect(screen.queryByRole('button', { name: 'Open source' })).not.toBeInTheDocument();

  failing = false;
  await user.click(screen.getByRole('button', { name: 'Try again' }));
  expect(screen.getByText('Body content')).toBeInTheDocument();
  await user.click(screen.getByRole('button', { name: 'Close' }));
  expect(onClose).toHaveBeenCalledOnce();
});
