import { cleanup, fireEvent, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { TagInput } from '../TagInput';
import { renderWithTexts } from './renderWithTexts';

afterEach(cleanup);

function renderTags(initial: string[], props: { maxItems?: number; disabled?: boolean; readOnly?: boolean } = {}) {
  const changes: string[][] = [];
  function Owner() {
    const [tags, setTags] = useState(initial);
    return (
      <TagInput
        aria-label="Keywords"
        placeholder="Add a keyword"
        value={tags}
        onChange={(next) => {
          changes.push(next);
          setTags(next);
        }}
        {...props}
      />
    );
  }
  renderWithTexts(<Owner />);
  return { changes, field: screen.getByRole('textbox', { name: 'Keywords' }) };
}

describe('TagInput', () => {
  it('adds on Enter and on a comma that is not typed, and removes with Backspace in an empty field', async () => {
    const user = userEvent.setup();
    const { changes, field } = renderTags([]);
    expect(field).toHaveAttribute('placeholder', 'Add a keyword');

    await user.type(field, '  solar  {Enter}wind,');
    expect(changes).toEqual([['solar'], ['solar', 'wind']]);
    expect(field).toHaveValue('');
    expect(field).not.toHaveAttribute('placeholder');

    await user.type(field, 'x{Backspace}{Backspace}');
    expect(changes.at(-1)).toEqual(['solar']);
  });

  it('empties the field without adding when the tag exists in another case', async () => {
    const user = userEvent.setup();
    const { changes, field } = renderTags(['apple']);
    await user.type(field, 'Apple{Enter}');
    expect(changes).toEqual([]);
    expect(field).toHaveValue('');
  });

  it('stores only the first 200 characters, counting whole code points', async () => {
    const { changes, field } = renderTags([]);
    fireEvent.change(field, { target: { value: 'a'.repeat(250) } });
    fireEvent.keyDown(field, { key: 'Enter' });
    expect(changes).toEqual([['a'.repeat(200)]]);

    fireEvent.change(field, { target: { value: '😀'.repeat(201) } });
    fireEvent.keyDown(field, { key: 'Enter' });
    expect(changes.at(-1)?.[1]).toBe('😀'.repeat(200));
  });

  it('ignores input once full: the field is disabled and nothing is added', () => {
    const twelve = Array.from({ length: 12 }, (_, i) => `t${i}`);
    const { changes, field } = renderTags(twelve);
    expect(field).toBeDisabled();
    fireEvent.change(field, { target: { value: 'more' } });
    fireEvent.keyDown(field, { key: 'Enter' });
    fireEvent.blur(field);
    expect(changes).toEqual([]);
  });

  it.each([
    ['Enter while composing', { key: 'Enter', isComposing: true }],
    ['comma while composing', { key: ',', isComposing: true }],
    ['Enter with the input-method key code', { key: 'Enter', keyCode: 229 }],
    ['comma with the input-method key code', { key: ',', keyCode: 229 }],
  ])('does not add a tag on %s', (_, keyInit) => {
    const { changes, field } = renderTags([]);
    fireEvent.change(field, { target: { value: '北京' } });
    const notPrevented = fireEvent.keyDown(field, keyInit);
    expect(notPrevented).toBe(true);
    expect(changes).toEqual([]);
    expect(field).toHaveValue('北京');

    fireEvent.keyDown(field, { key: 'Enter' });
    expect(changes).toEqual([['北京']]);
  });

  it('adds the text when leaving the field and removes a tag through its named button', async () => {
    const user = userEvent.setup();
    const { changes, field } = renderTags(['alpha', 'beta']);
    await user.type(field, ' gamma ');
    await user.tab();
    expect(changes).toEqual([['alpha', 'beta', 'gamma']]);

    await user.click(screen.getByRole('button', { name: 'Remove beta' }));
    expect(changes.at(-1)).toEqual(['alpha', 'gamma']);
  });

  it.each([
    ['the next remove button', ['alpha', 'beta', 'gamma'], 'beta', 'Remove gamma'],
    ['the one before when the last goes', ['alpha', 'beta', 'gamma'], 'gamma', 'Remove beta'],
    ['the text field when none is left', ['alpha'], 'alpha', 'Keywords'],
  ])('keeps the keyboard on %s after a removal', async (_, tags, gone, next) => {
    const user = userEvent.setup();
    // Full lists: the field is disabled until the removal.
    const { changes } = renderTags(tags, { maxItems: tags.length });
    screen.getByRole('button', { name: `Remove ${gone}` }).focus();
    await user.keyboard('{Enter}');
    expect(changes).toEqual([tags.filter((tag) => tag !== gone)]);
    expect(screen.getByRole(next === 'Keywords' ? 'textbox' : 'button', { name: next })).toHaveFocus();
  });

  it('offers no removal and adds nothing while disabled', () => {
    const onChange = vi.fn();
    renderWithTexts(<TagInput aria-label="Keywords" value={['alpha']} onChange={onChange} disabled />);
    expect(screen.queryByRole('button', { name: 'Remove alpha' })).toBeNull();
    const field = screen.getByRole('textbox', { name: 'Keywords' });
    expect(field).toBeDisabled();
    fireEvent.keyDown(field, { key: 'Backspace' });
    expect(onChange).not.toHaveBeenCalled();
  });

  it('keeps the keyboard but takes no edit while read-only', async () => {
    const user = userEvent.setup();
    const { changes, field } = renderTags(['alpha'], { readOnly: true });
    expect(field).toBeEnabled();
    expect(field).toHaveAttribute('aria-disabled', 'true');
    await user.type(field, 'beta{Enter}{Backspace}');
    const remove = screen.getByRole('button', { name: 'Remove alpha' });
    await user.click(remove);
    expect(remove).toHaveAttribute('aria-disabled', 'true');
    expect(remove).toHaveFocus();
    expect(changes).toEqual([]);
  });
});
