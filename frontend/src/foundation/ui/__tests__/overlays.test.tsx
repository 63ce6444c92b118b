import { act, cleanup, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ConfirmProvider, useConfirm, type ConfirmApi } from '../ConfirmProvider';
import { DialogBody } from '../DialogBody';
import { Drawer } from '../Drawer';
import { Select } from '../Select';
import { renderWithTexts } from './renderWithTexts';

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  document.body.style.overflow = '';
});

function CaptureConfirm({ onReady }: { onReady: (api: ConfirmApi) => void }) {
  onReady(useConfirm());
  return null;
}

function renderConfirm() {
  let api: ConfirmApi | undefined;
  renderWithTexts(
    <ConfirmProvider>
      <CaptureConfirm onReady={(next) => (api = next)} />
    </ConfirmProvider>,
  );
  return () => api!;
}

describe('confirmation dialog', () => {
  it('answers true on confirm and false on cancel, the backdrop or Escape, with default texts', async () => {
    const user = userEvent.setup();
    const confirmApi = renderConfirm();
    const ask = () => {
      let answer: Promise<boolean>;
      act(() => {
        answer = confirmApi().confirm({ title: 'Sign out?', description: 'You will need to sign in again.' });
      });
      return answer!;
    };

    let answer = ask();
    const dialog = screen.getByRole('dialog', { name: 'Sign out?' });
    expect(dialog).toHaveAccessibleDescription('You will need to sign in again.');
    expect(document.body.style.overflow).toBe('hidden');
    await user.click(screen.getByRole('button', { name: 'Confirm' }));
    await expect(answer).resolves.toBe(true);
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(document.body.style.overflow).toBe('');

    answer = ask();
    await user.click(screen.getByText('Cancel', { selector: 'button' }));
    await expect(answer).resolves.toBe(false);

    answer = ask();
    const [backdrop] = screen.getAllByRole('button', { name: 'Cancel' });
    await user.click(backdrop);
    await expect(answer).resolves.toBe(false);

    answer = ask();
    await user.keyboard('{Escape}');
    await expect(answer).resolves.toBe(false);
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('settles a replaced request with false and shows the later one', async () => {
    const user = userEvent.setup();
    const confirmApi = renderConfirm();
    let first!: Promise<boolean>;
    let second!: Promise<boolean>;
    act(() => {
      first = confirmApi().confirm({ title: 'Delete monitor?', danger: true, confirmText: 'Delete' });
    });
    act(() => {
      second = confirmApi().confirm({ title: 'Leave page?', confirmText: 'Leave', cancelText: 'Stay' });
    });

    await expect(first).resolves.toBe(false);
    expect(screen.getAllByRole('dialog')).toHaveLength(1);
    expect(screen.getByRole('dialog', { name: 'Leave page?' })).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Delete' })).toBeNull();
    await user.click(screen.getByRole('button', { name: 'Leave' }));
    await expect(second).resolves.toBe(true);
  });

  it('withdraws a question whose signal aborts: the dialog closes and the answer is false', async () => {
    const confirmApi = renderConfirm();
    const withdraw = new AbortController();
    let answer!: Promise<boolean>;
    act(() => {
      answer = confirmApi().confirm({ title: 'Leave without saving?' }, { signal: withdraw.signal });
    });
    expect(screen.getByRole('dialog', { name: 'Leave without saving?' })).toBeInTheDocument();
    act(() => withdraw.abort());
    await expect(answer).resolves.toBe(false);
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('settles an open request with false when the provider goes away', async () => {
    const confirmApi = renderConfirm();
    let answer!: Promise<boolean>;
    act(() => {
      answer = confirmApi().confirm({ title: 'Discard?' });
    });
    cleanup();
    await expect(answer).resolves.toBe(false);
  });

  it('refuses to work outside its provider', () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    expect(() => render(<CaptureConfirm onReady={() => {}} />)).toThrow(
      'useConfirm must be used within ConfirmProvider',
    );
    vi.restoreAllMocks();
  });
});

describe('overlays together', () => {
  function Workspace({ onDrawerClose }: { onDrawerClose: () => void }) {
    const { confirm } = useConfirm();
    const [open, setOpen] = useState(true);
    const [answer, setAnswer] = useState('none');
    return (
      <>
        <Drawer
          open={open}
          title="Monitor settings"
          onClose={() => {
            onDrawerClose();
            setOpen(false);
          }}
          footer={<span>footer</span>}
        >
          <Select aria-label="Cadence">
            <option value="daily">Daily</option>
            <option value="weekly">Weekly</option>
          </Select>
          <button type="button" onClick={() => confirm({ title: 'Apply?' }).then((ok) => setAnswer(String(ok)))}>
            Ask
          </button>
        </Drawer>
        <output aria-label="answer">{answer}</output>
      </>
    );
  }

  it('stacks the list over the dialog over the drawer, and each Escape closes only the topmost', async () => {
    const user = userEvent.setup();
    const onDrawerClose = vi.fn();
    document.body.style.overflow = 'auto';
    renderWithTexts(
      <ConfirmProvider>
        <Workspace onDrawerClose={onDrawerClose} />
      </ConfirmProvider>,
    );
    expect(document.body.style.overflow).toBe('hidden');
    await user.click(screen.getByRole('button', { name: 'Ask' }));
    await user.click(screen.getByRole('button', { name: /^Cadence / }));

    const drawerLayer = screen.getByRole('dialog', { name: 'Monitor settings' }).parentElement!;
    const confirmLayer = screen.getByRole('dialog', { name: 'Apply?' }).parentElement!;
    const list = screen.getByRole('listbox');
    const layers = [drawerLayer, confirmLayer, list];
    const zIndex = (el: HTMLElement) => Number(/z-\[(\d+)\]/.exec(el.className)?.[1]);
    for (const layer of layers) expect(layer.parentElement).toBe(document.body);
    expect(zIndex(drawerLayer)).toBeLessThan(zIndex(confirmLayer));
    expect(zIndex(confirmLayer)).toBeLessThan(zIndex(list));

    await user.keyboard('{Escape}');
    expect(screen.queryByRole('listbox')).toBeNull();
    expect(screen.getByRole('dialog', { name: 'Apply?' })).toBeInTheDocument();
    expect(screen.getByRole('status', { name: 'answer' })).toHaveTextContent('none');

    await user.keyboard('{Escape}');
    expect(screen.queryByRole('dialog', { name: 'Apply?' })).toBeNull();
    expect(screen.getByRole('status', { name: 'answer' })).toHaveTextContent('false');
    expect(screen.getByRole('dialog', { name: 'Monitor settings' })).toBeInTheDocument();
    expect(onDrawerClose).not.toHaveBeenCalled();
    expect(screen.getByRole('button', { name: 'Ask' })).toHaveFocus();

    await user.keyboard('{Escape}');
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(onDrawerClose).toHaveBeenCalledTimes(1);
    expect(document.body.style.overflow).toBe('auto');
  });

  it('keeps the body locked until the last overlay closes, whatever the closing order', async () => {
    const user = userEvent.setup();
    document.body.style.overflow = 'scroll';
    function Both() {
      const { confirm } = useConfirm();
      const [drawerOpen, setDrawerOpen] = useState(true);
      return (
        <Drawer open={drawerOpen} title="Panel" onClose={() => setDrawerOpen(false)}>
          <button type="button" onClick={() => void confirm({ title: 'Sure?' })}>
            Ask
          </button>
        </Drawer>
      );
    }
    renderWithTexts(
      <ConfirmProvider>
        <Both />
      </ConfirmProvider>,
    );
    await user.click(screen.getByRole('button', { name: 'Ask' }));
    // The drawer goes first while the dialog stays open.
    await user.click(screen.getByRole('button', { name: 'Close drawer' }));
    expect(screen.queryByRole('dialog', { name: 'Panel' })).toBeNull();
    expect(screen.getByRole('dialog', { name: 'Sure?' })).toBeInTheDocument();
    expect(document.body.style.overflow).toBe('hidden');
    await user.click(screen.getByRole('button', { name: 'Confirm' }));
    expect(document.body.style.overflow).toBe('scroll');
  });

  it('closes the drawer from its backdrop and its close button but not from clicks inside', async () => {
    const user = userEvent.setup();
    const onClose = vi.fn();
    renderWithTexts(
      <Drawer open title="Details" description="More about it" onClose={onClose}>
        <p>Body text</p>
      </Drawer>,
    );
    await user.click(screen.getByText('Body text'));
    expect(onClose).not.toHaveBeenCalled();
    await user.click(screen.getByRole('button', { name: 'Close drawer' }));
    await user.click(screen.getByRole('button', { name: 'Close' }));
    expect(onClose).toHaveBeenCalledTimes(2);
  });
});

describe('dialog body', () => {
  // A browser may leave a scrolling box without controls out of the keyboard's way (the shell's
  // engine does): the body then takes the focus itself, so that the arrow keys can scroll it.
  it.each([
    { case: 'a long text', height: 900, control: false, reachable: true },
    { case: 'a long text with a control of its own', height: 900, control: true, reachable: false },
    { case: 'a text that fits', height: 300, control: false, reachable: false },
  ])('with $case is reachable by Tab: $reachable', ({ height, control, reachable }) => {
    vi.spyOn(Element.prototype, 'scrollHeight', 'get').mockReturnValue(height);
    vi.spyOn(Element.prototype, 'clientHeight', 'get').mockReturnValue(400);
    render(
      <DialogBody data-testid="body">
        <p>Delete the monitor?</p>
        {control && <button type="button">Details</button>}
      </DialogBody>,
    );
    expect(screen.getByTestId('body').getAttribute('tabindex')).toBe(reachable ? '0' : null);
  });
});
