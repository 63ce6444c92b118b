import { cleanup, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import type { ReactElement } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { Button } from '../Button';
import { Switch } from '../Switch';
import { expectBusy } from './expectBusy';

afterEach(cleanup);

type Draw = (busy: boolean, press: () => void) => ReactElement;

// Each control inside a form, so that a press that slipped through would also submit it. Two fields,
// so that Enter in one submits only through a submit button (none beside the switch).
const CONTROLS: ReadonlyArray<[string, 'button' | 'switch', Draw]> = [
  [
    'a submit Button',
    'button',
    (busy, press) => (
      <Button type="submit" busy={busy} onClick={press}>
        Save
      </Button>
    ),
  ],
  ['a Switch', 'switch', (busy, press) => <Switch aria-label="Save" checked={false} busy={busy} onChange={press} />],
];

describe('a control whose action runs', () => {
  it.each(CONTROLS)('%s keeps the focus and its name, reads as busy and lets presses go by', async (_kind, role, draw) => {
    const user = userEvent.setup();
    const press = vi.fn();
    const submit = vi.fn((event: SubmitEvent) => event.preventDefault());
    const form = (busy: boolean) => (
      <form onSubmit={(event) => submit(event.nativeEvent as SubmitEvent)}>
        <input aria-label="Name" />
        <input aria-label="Note" />
        {draw(busy, press)}
      </form>
    );
    const view = render(form(false));
    const control = screen.getByRole(role, { name: 'Save' });
    control.focus();
    view.rerender(form(true));

    expect(screen.getByRole(role, { name: 'Save' })).toBe(control);
    expect(control).toHaveFocus();
    expectBusy(control);
    await user.click(control);
    await user.keyboard('{Enter} ');
    await user.type(screen.getByRole('textbox', { name: 'Name' }), 'x{Enter}');
    expect(press).not.toHaveBeenCalled();
    expect(submit).not.toHaveBeenCalled();

    // Done, it acts again.
    view.rerender(form(false));
    expect(control).not.toHaveAttribute('aria-busy');
    await user.click(control);
    expect(press).toHaveBeenCalledTimes(1);
  });
});
