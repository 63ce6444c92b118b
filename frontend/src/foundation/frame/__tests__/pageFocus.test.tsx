// A page change that takes away the control holding the keyboard hands the keyboard to the new
// page's main region; a page that places the focus itself keeps it, and nothing moves before the
// user's first press.
import { act, cleanup, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useEffect, useLayoutEffect, useRef } from 'react';
import { Link, MemoryRouter, Route, Routes, useNavigate } from 'react-router';
import { afterEach, expect, it } from 'vitest';
import { PageFocus } from '../pageFocus';

function Page({ name, next }: { name: string; next: string }) {
  return (
    <main tabIndex={-1} aria-label={name}>
      <Link to={next}>Go to {next}</Link>
    </main>
  );
}

function SearchPage() {
  const field = useRef<HTMLInputElement>(null);
  useEffect(() => field.current?.focus(), []);
  return (
    <main tabIndex={-1} aria-label="search">
      <input ref={field} aria-label="Query" />
    </main>
  );
}

let go: (path: string) => void = () => undefined;
function Steer() {
  const navigate = useNavigate();
  useLayoutEffect(() => {
    go = (path) => void navigate(path);
  }, [navigate]);
  return null;
}

function renderPages() {
  render(
    <MemoryRouter initialEntries={['/a']}>
      <Routes>
        <Route path="/a" element={<Page key="a" name="a" next="/b" />} />
        <Route path="/b" element={<Page key="b" name="b" next="/search" />} />
        <Route path="/search" element={<SearchPage />} />
      </Routes>
      <Steer />
      <PageFocus />
    </MemoryRouter>,
  );
}

afterEach(cleanup);

// Runs first: no key has been pressed and no pointer put down in this document yet.
it('leaves the document as it is before the user has done anything', () => {
  renderPages();
  expect(document.activeElement).toBe(document.body);
  act(() => go('/b'));
  expect(document.activeElement).toBe(document.body);
});

it('hands the keyboard to the new page when the link that held it went with the old page', async () => {
  const user = userEvent.setup();
  renderPages();
  await user.click(screen.getByRole('link', { name: 'Go to /b' }));
  expect(document.activeElement).toBe(screen.getByRole('main', { name: 'b' }));

  await user.keyboard('{Tab}{Enter}');
  // The search page puts the keyboard in its field itself.
  expect(document.activeElement).toBe(screen.getByRole('textbox', { name: 'Query' }));
});
