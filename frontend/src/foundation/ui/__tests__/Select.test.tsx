import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { Select, type SelectChange } from '../Select';

afterEach(cleanup);

function placeTrigger(trigger: HTMLElement, rect: { top: number; height: number; left: number; width: number }) {
  trigger.getBoundingClientRect = () =>
    ({
      top: rect.top,
      bottom: rect.top + rect.height,
      left: rect.left,
      right: rect.left + rect.width,
      width: rect.width,
      height: rect.height,
      x: rect.left,
      y: rect.top,
      toJSON: () => ({}),
    }) as DOMRect;
}

function setViewportHeight(height: number) {
  Object.defineProperty(window, 'innerHeight', { configurable: true, value: height });
}

function highlighted() {
  return screen.getAllByRole('option').find((row) => row.hasAttribute('data-highlighted'));
}

describe('Select keyboard', () => {
  function renderFruit(onChange = vi.fn()) {
    render(
      <Select aria-label="Fruit" defaultValue="apple" onChange={onChange} name="fruit">
        <option value="apple">Apple</option>
        <option value="banana" disabled>
          Banana
        </option>
        <option value="cherry">Cherry</option>
        <span>not an option</span>
      </Select>,
    );
    // The label given as text names the trigger with the value it shows.
    return { onChange, trigger: screen.getByRole('button', { name: 'Fruit Apple' }) };
  }

  it('moves over enabled options with wrap-around, chooses with Enter and reports an event-like value', async () => {
    const user = userEvent.setup();
    const { onChange, trigger } = renderFruit();
    await user.click(trigger);

    const list = screen.getByRole('listbox');
    expect(trigger).toHaveAttribute('aria-expanded', 'true');
    expect(trigger).toHaveAttribute('aria-controls', list.id);
    expect(screen.getAllByRole('option')).toHaveLength(3);
    expect(screen.getByRole('option', { name: 'Apple' })).toHaveAttribute('aria-selected', 'true');
    expect(highlighted()).toHaveTextContent('Apple');

    await user.keyboard('{ArrowDown}');
    expect(highlighted()).toHaveTextContent('Cherry');
    await user.keyboard('{ArrowDown}');
    expect(highlighted()).toHaveTextContent('Apple');
    await user.keyboard('{ArrowUp}');
    expect(highlighted()).toHaveTextContent('Cherry');

    await user.keyboard('{Enter}');
    const expected: SelectChange = { target: { value: 'cherry' }, currentTarget: { value: 'cherry' } };
    expect(onChange).toHaveBeenCalledTimes(1);
    expect(onChange).toHaveBeenCalledWith(expected);
    expect(screen.queryByRole('listbox')).toBeNull();
    expect(trigger).toHaveTextContent('Cherry');
    expect(trigger).toHaveFocus();
    expect(document.querySelector('input[type="hidden"][name="fruit"]')).toHaveValue('cherry');
  });

  it('chooses with Space, reports a repeated choice, and closes on Escape or an outside press', async () => {
    const user = userEvent.setup();
    const { onChange, trigger } = renderFruit();

    await user.click(trigger);
    await user.keyboard(' ');
    expect(onChange).toHaveBeenLastCalledWith({ target: { value: 'apple' }, currentTarget: { value: 'apple' } });
    expect(screen.queryByRole('listbox')).toBeNull();

    await user.click(trigger);
    await user.keyboard('{Escape}');
    expect(screen.queryByRole('listbox')).toBeNull();
    expect(trigger).toHaveAttribute('aria-expanded', 'false');

    await user.click(trigger);
    await user.click(document.body);
    expect(screen.queryByRole('listbox')).toBeNull();
    expect(onChange).toHaveBeenCalledTimes(1);
  });

  it('keeps its keys to the trigger: Tab away closes the list without choosing, and typing elsewhere changes nothing', async () => {
    const user = userEvent.setup();
    const onChange = vi.fn();
    render(
      <>
        <Select aria-label="Time zone" defaultValue="utc" onChange={onChange}>
          <option value="utc">UTC</option>
          <option value="tokyo">Tokyo</option>
          <option value="lima">Lima</option>
        </Select>
        <input aria-label="Current password" />
      </>,
    );
    const trigger = screen.getByRole('button', { name: 'Time zone UTC' });
    trigger.focus();
    await user.keyboard('{Enter}{ArrowDown}');
    expect(highlighted()).toHaveTextContent('Tokyo');

    await user.tab();
    const field = screen.getByRole('textbox', { name: 'Current password' });
    expect(field).toHaveFocus();
    expect(screen.queryByRole('listbox')).toBeNull();
    await user.keyboard('old pass{ArrowDown}{Enter}');
    expect(field).toHaveValue('old pass');
    expect(onChange).not.toHaveBeenCalled();
    expect(trigger).toHaveTextContent('UTC');

    // Back on the trigger, its keys count again.
    await user.tab({ shift: true });
    await user.keyboard('{Enter}{ArrowDown}{Enter}');
    expect(onChange).toHaveBeenCalledWith({ target: { value: 'tokyo' }, currentTarget: { value: 'tokyo' } });
  });

  it('takes no key from elsewhere while open, as when a pointer opened it without focusing the trigger', () => {
    const { onChange } = renderFruit();
    fireEvent.click(screen.getByRole('button', { name: 'Fruit Apple' }));
    expect(screen.getByRole('listbox')).toBeInTheDocument();
    for (const key of ['ArrowDown', 'Enter', ' ']) fireEvent.keyDown(document.body, { key });
    expect(highlighted()).toHaveTextContent('Apple');
    expect(onChange).not.toHaveBeenCalled();
  });

  it('ignores disabled options for the mouse and keeps the focus on the trigger', async () => {
    const user = userEvent.setup();
    const { onChange, trigger } = renderFruit();
    await user.click(trigger);
    const banana = screen.getByRole('option', { name: 'Banana' });
    await user.hover(banana);
    expect(highlighted()).toHaveTextContent('Apple');
    await user.click(banana);
    expect(onChange).not.toHaveBeenCalled();
    expect(screen.getByRole('listbox')).toBeInTheDocument();

    await user.click(screen.getByRole('option', { name: 'Cherry' }));
    expect(onChange).toHaveBeenCalledWith({ target: { value: 'cherry' }, currentTarget: { value: 'cherry' } });
    expect(trigger).toHaveFocus();
  });

  it('cannot be moved or chosen through when every option is disabled', async () => {
    const user = userEvent.setup();
    const onChange = vi.fn();
    render(
      <Select aria-label="Plan" value="a" onChange={onChange}>
        <option value="a" disabled>
          A
        </option>
        <option value="b" disabled>
          B
        </option>
      </Select>,
    );
    await user.click(screen.getByRole('button', { name: 'Plan A' }));
    await user.keyboard('{ArrowDown}{ArrowUp}{ArrowDown}');
    expect(highlighted()).toBeUndefined();
    await user.keyboard('{Enter}');
    expect(onChange).not.toHaveBeenCalled();
    expect(screen.getByRole('listbox')).toBeInTheDocument();
  });

  it('shows the value its owner holds when controlled', async () => {
    const user = userEvent.setup();
    function Owner() {
      const [value, setValue] = useState('b');
      return (
        <>
          <Select aria-label="Letter" value={value} onChange={(e) => setValue(e.target.value.toUpperCase())}>
            <option value="a">first</option>
            <option value="b">second</option>
            <option value="A">upper</option>
          </Select>
          <output>{value}</output>
        </>
      );
    }
    render(<Owner />);
    const trigger = screen.getByRole('button', { name: /^Letter / });
    expect(trigger).toHaveTextContent('second');
    await user.click(trigger);
    await user.click(screen.getByRole('option', { name: 'first' }));
    expect(trigger).toHaveTextContent('upper');
  });

  it('does not open while disabled', async () => {
    const user = userEvent.setup();
    render(
      <Select aria-label="Off" disabled>
        <option value="x">X</option>
      </Select>,
    );
    await user.click(screen.getByRole('button', { name: /^Off / }));
    expect(screen.queryByRole('listbox')).toBeNull();
  });
});

describe('Select placement', () => {
  it.each([
    // viewport, trigger top, trigger width → expected placement
    { name: 'plenty of room below', viewport: 800, top: 100, width: 300, expected: { top: '144px', maxHeight: '240px', width: '300px' } },
    { name: 'little room below, more above', viewport: 800, top: 700, width: 300, expected: { bottom: '104px', maxHeight: '240px', width: '300px' } },
    { name: 'short viewport, opening upward', viewport: 300, top: 200, width: 300, expected: { bottom: '104px', maxHeight: '196px', width: '300px' } },
    { name: 'equal room above and below', viewport: 348, top: 154, width: 300, expected: { top: '198px', maxHeight: '150px', width: '300px' } },
    { name: 'narrow trigger', viewport: 800, top: 100, width: 100, expected: { top: '144px', maxHeight: '240px', width: '160px' } },
  ])('$name', async ({ viewport, top, width, expected }) => {
    const user = userEvent.setup();
    setViewportHeight(viewport);
    render(
      <Select aria-label="Where">
        <option value="1">One</option>
      </Select>,
    );
    const trigger = screen.getByRole('button', { name: /^Where / });
    placeTrigger(trigger, { top, height: 40, left: 24, width });
    await user.click(trigger);
    const list = screen.getByRole('listbox');
    expect(list.parentElement).toBe(document.body);
    expect(list.style.left).toBe('24px');
    for (const [key, value] of Object.entries(expected)) {
      expect(list.style[key as 'top']).toBe(value);
    }
    expect(list.style.top === '' || list.style.bottom === '').toBe(true);
  });

  it('is placed again when anything scrolls or the window is resized', async () => {
    const user = userEvent.setup();
    setViewportHeight(800);
    render(
      <Select aria-label="Where">
        <option value="1">One</option>
      </Select>,
    );
    const trigger = screen.getByRole('button', { name: /^Where / });
    placeTrigger(trigger, { top: 100, height: 40, left: 0, width: 200 });
    await user.click(trigger);
    const list = screen.getByRole('listbox');
    expect(list.style.top).toBe('144px');

    placeTrigger(trigger, { top: 700, height: 40, left: 0, width: 200 });
    fireEvent.scroll(document.body);
    expect(list.style.top).toBe('');
    expect(list.style.bottom).toBe('104px');

    placeTrigger(trigger, { top: 50, height: 40, left: 0, width: 200 });
    fireEvent(window, new Event('resize'));
    expect(list.style.top).toBe('94px');
  });
});
