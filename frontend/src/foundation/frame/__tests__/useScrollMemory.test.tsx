// The shells' shared scrolling region across a walk through the history: new pages start at the
// top, Back and Forward return to where each entry was left, a change on the same page stays.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useEffect } from 'react';
import { afterAll, afterEach, beforeAll, expect, it } from 'vitest';
import { MemoryRouter, Outlet, Route, Routes, useNavigate, type NavigateFunction } from 'react-router';
import { useScrollMemory } from '../useScrollMemory';

// jsdom lays nothing out, so every element keeps whatever offset it was given.
const offsets = new WeakMap<Element, number>();
const original = Object.getOwnPropertyDescriptor(Element.prototype, 'scrollTop');
beforeAll(() => {
  Object.defineProperty(Element.prototype, 'scrollTop', {
    configurable: true,
    get(this: Element) {
      return offsets.get(this) ?? 0;
    },
    set(this: Element, value: number) {
      offsets.set(this, value);
    },
  });
});
afterAll(() => {
  if (original) Object.defineProperty(Element.prototype, 'scrollTop', original);
});
afterEach(cleanup);

const router: { navigate?: NavigateFunction } = {};
function Shell() {
  const navigate = useNavigate();
  useEffect(() => {
    router.navigate = navigate;
  });
  return (
    <main data-testid="main" ref={useScrollMemory('main')}>
      <Outlet />
    </main>
  );
}

it('starts new pages at the top, restores on Back and Forward, and stays on a change of the same page', () => {
  render(
    <MemoryRouter initialEntries={['/app/list']}>
      <Routes>
        <Route element={<Shell />}>
          <Route path="/app/list" element={<p>list</p>} />
          <Route path="/app/detail" element={<p>detail</p>} />
          <Route path="/app/other" element={<p>other</p>} />
        </Route>
      </Routes>
    </MemoryRouter>,
  );
  const main = screen.getByTestId('main');
  const scrollTo = (top: number) => {
    main.scrollTop = top;
    fireEvent.scroll(main);
  };
  const go = (to: string | number, options?: { replace: boolean }) =>
    act(() => {
      if (typeof to === 'number') void router.navigate!(to);
      else void router.navigate!(to, options);
    });

  scrollTo(640);
  go('/app/detail');
  expect(main.scrollTop).toBe(0);
  scrollTo(120);
  go(-1);
  expect(main.scrollTop).toBe(640);
  go(1);
  expect(main.scrollTop).toBe(120);

  // A filter or selection written into the address in place keeps the offset, also for Back later.
  go('/app/detail?filter=wake', { replace: true });
  expect(main.scrollTop).toBe(120);
  go('/app/other');
  expect(main.scrollTop).toBe(0);
  go(-1);
  expect(main.scrollTop).toBe(120);
  // A redirect to another page starts at the top.
  go('/app/list', { replace: true });
  expect(main.scrollTop).toBe(0);
});
