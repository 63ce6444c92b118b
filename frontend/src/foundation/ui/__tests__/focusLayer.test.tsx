// Where the keyboard's focus goes as overlays open and close over each other.
import { act, cleanup, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useRef, useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { Drawer } from '../Drawer';
import { RETURN_FOCUS_WAIT_MS } from '../focusReturn';
import { useFocusLayer } from '../useFocusLayer';
import { renderWithTexts } from './renderWithTexts';

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

/** A page with a drawer whose body opens a second drawer, as the reader opens over a development. */
function Page({ keepInnerOpener = true, innerBusyWhileOpen = false }: { keepInnerOpener?: boolean; innerBusyWhileOpen?: boolean }) {
  const [outer, setOuter] = useState(false);
  const [inner, setInner] = useState(false);
  const [busy, setBusy] = useState(false);
  return (
    <main tabIndex={-1}>
      <button type="button" onClick={() => setOuter(true)}>
        Open development
      </button>
      <Drawer open={outer} title="Development" onClose={() => setOuter(false)}>
        {(keepInnerOpener || !inner) && (
          <button type="button" disabled={busy} onClick={() => setInner(true)}>
            Read evidence
          </button>
        )}
        <button type="button">Sources</button>
      </Drawer>
      <Drawer
        open={inner}
        title="Read article"
        onClose={() => {
          setInner(false);
          if (innerBusyWhileOpen) setTimeout(() => setBusy(false), 50);
        }}
      >
        <button type="button" onClick={() => innerBusyWhileOpen && setBusy(true)}>
          Translate
        </button>
      </Drawer>
    </main>
  );
}

describe('an overlay holds the focus', () => {
  it('takes the focus on opening, keeps Tab inside, and gives it back to its opener on Escape', async () => {
    const user = userEvent.setup();
    renderWithTexts(<Page />);
    const opener = screen.getByRole('button', { name: 'Open development' });
    await user.click(opener);
    const drawer = screen.getByRole('dialog', { name: 'Development' });
    expect(drawer).toHaveFocus();

    const inside = ['Close', 'Read evidence', 'Sources'];
    for (const name of [...inside, ...inside]) {
      await user.tab();
      expect(document.activeElement).toHaveAccessibleName(name);
    }
    await user.tab({ shift: true });
    expect(document.activeElement).toHaveAccessibleName('Read evidence');

    await user.keyboard('{Escape}');
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(opener).toHaveFocus();
  });

  it('closes only the top drawer on Escape and returns into the one below, which holds the focus again', async () => {
    const user = userEvent.setup();
    renderWithTexts(<Page />);
    await user.click(screen.getByRole('button', { name: 'Open development' }));
    const innerOpener = screen.getByRole('button', { name: 'Read evidence' });
    await user.click(innerOpener);
    expect(screen.getByRole('dialog', { name: 'Read article' })).toHaveFocus();
    await user.tab();
    await user.tab();
    expect(document.activeElement).toHaveAccessibleName('Translate');

    await user.keyboard('{Escape}');
    expect(screen.queryByRole('dialog', { name: 'Read article' })).toBeNull();
    expect(screen.getByRole('dialog', { name: 'Development' })).toBeInTheDocument();
    expect(innerOpener).toHaveFocus();
    await user.tab();
    expect(document.activeElement).toHaveAccessibleName('Sources');
    await user.tab();
    expect(document.activeElement).toHaveAccessibleName('Close');
  });

  it('falls back to the drawer below, then to the main region, when the opener is gone', async () => {
    const user = userEvent.setup();
    renderWithTexts(<Page keepInnerOpener={false} />);
    await user.click(screen.getByRole('button', { name: 'Open development' }));
    await user.click(screen.getByRole('button', { name: 'Read evidence' }));
    await user.keyboard('{Escape}');
    expect(screen.getByRole('dialog', { name: 'Development' })).toHaveFocus();

    cleanup();
    renderWithTexts(<Page />);
    await user.click(screen.getByRole('button', { name: 'Open development' }));
    screen.getByRole('button', { name: 'Open development' }).remove();
    await user.keyboard('{Escape}');
    expect(screen.getByRole('main')).toHaveFocus();
  });

  it('waits for an opener that is busy while its overlay closes, then focuses it', async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    const user = userEvent.setup({ advanceTimers: vi.advanceTimersByTime });
    renderWithTexts(<Page innerBusyWhileOpen />);
    await user.click(screen.getByRole('button', { name: 'Open development' }));
    const innerOpener = screen.getByRole('button', { name: 'Read evidence' });
    await user.click(innerOpener);
    await user.click(screen.getByRole('button', { name: 'Translate' }));
    expect(innerOpener).toBeDisabled();

    await user.keyboard('{Escape}');
    expect(innerOpener).not.toHaveFocus();
    await act(() => vi.advanceTimersByTimeAsync(60));
    expect(innerOpener).toBeEnabled();
    expect(innerOpener).toHaveFocus();
    // Nothing pulls the focus away later on.
    await act(() => vi.advanceTimersByTimeAsync(RETURN_FOCUS_WAIT_MS));
    expect(innerOpener).toHaveFocus();
  });

  it('gives Escape and the keyboard to the overlay drawn on top, whatever opened last', async () => {
    const user = userEvent.setup();
    function Layer({ name, level, onClose }: { name: string; level: number; onClose: () => void }) {
      const panel = useRef<HTMLDivElement>(null);
      useFocusLayer(panel, true, { onEscape: onClose });
      return (
        <div style={{ position: 'fixed', zIndex: level }}>
          <div ref={panel} role="dialog" aria-label={name} tabIndex={-1}>
            <button type="button">{`${name} action`}</button>
          </div>
        </div>
      );
    }
    function Two() {
      const [open, setOpen] = useState({ upper: true, lower: false });
      return (
        <main tabIndex={-1}>
          {open.upper && <Layer name="Upper" level={145} onClose={() => setOpen((o) => ({ ...o, upper: false }))} />}
          <button type="button" onClick={() => setOpen((o) => ({ ...o, lower: true }))}>
            Open lower
          </button>
          {open.lower && <Layer name="Lower" level={130} onClose={() => setOpen((o) => ({ ...o, lower: false }))} />}
        </main>
      );
    }
    renderWithTexts(<Two />);
    const upper = screen.getByRole('dialog', { name: 'Upper' });
    // Opened later but drawn beneath: it waits, and the keyboard stays in the layer on top.
    act(() => screen.getByRole('button', { name: 'Open lower' }).click());
    const lower = screen.getByRole('dialog', { name: 'Lower' });
    expect(upper).toContainElement(document.activeElement as HTMLElement);
    await user.tab();
    await user.tab();
    expect(upper).toContainElement(document.activeElement as HTMLElement);

    await user.keyboard('{Escape}');
    expect(screen.queryByRole('dialog', { name: 'Upper' })).toBeNull();
    expect(lower).toHaveFocus();
    await user.keyboard('{Escape}');
    expect(screen.queryByRole('dialog')).toBeNull();
  });
});
