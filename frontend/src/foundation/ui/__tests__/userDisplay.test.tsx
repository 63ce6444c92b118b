import { cleanup, fireEvent, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { Avatar } from '../Avatar';
import { userDisplayName, userInitials } from '../userDisplay';
import { renderWithTexts } from './renderWithTexts';

afterEach(cleanup);

const LONE_SURROGATE = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/;

describe('userDisplayName', () => {
  it.each([
    [{ username: '  Ada  ', email: 'ada@example.com' }, 'Ada'],
    [{ username: '', email: 'jane.doe@example.com' }, 'jane.doe'],
    [{ username: '   ', email: '@example.com' }, '用户'],
    [{ username: null, email: null }, '用户'],
  ])('%o gives %s', (user, expected) => {
    expect(userDisplayName(user)).toBe(expected);
  });
});

describe('userInitials', () => {
  it.each([
    ['12345', 'x@example.com', '45'],
    ['7', 'x@example.com', '7'],
    ['李雷', '', '李雷'],
    ['a.b', '', 'AB'],
    ['émile', '', 'ÉM'],
    ['!!!', '123@example.com', '23'],
    ['!!!', '1@example.com', '1'],
    ['', 'x@example.com', 'X'],
    ['', 'jane@example.com', 'JA'],
    ['', '@example.com', 'U'],
    ['', '', 'U'],
    // Characters outside the basic plane stay whole.
    ['𠀀𠀁x', '', '𠀀𠀁'],
    ['😀a😀b', '', 'AB'],
    ['😀😁', '😀😁x@example.com', '😀😁'],
    ['', '😀@example.com', '😀'],
  ])('username %j with e-mail %j gives %j', (username, email, expected) => {
    const initials = userInitials({ username, email });
    expect(initials).toBe(expected);
    // Never half a surrogate pair.
    expect(initials).not.toMatch(LONE_SURROGATE);
  });
});

describe('Avatar', () => {
  it.each([
    [' émile', 'émile', 'é'],
    ['zoë', 'zoë', 'Z'],
    ['😀 smile', '😀 smile', '😀'],
    ['𠀀name', '𠀀name', '𠀀'],
    ['', 'Source', '?'],
    ['   ', 'Source', '?'],
  ])('name %j is announced as %j and shows %j', (name, label, initial) => {
    renderWithTexts(<Avatar name={name} />);
    const avatar = screen.getByRole('img', { name: label });
    expect(avatar).toHaveAttribute('title', label);
    expect(avatar).toHaveTextContent(initial);
  });

  it('falls back to the initial when the picture fails and tries a new address afresh', () => {
    const { rerender } = renderWithTexts(<Avatar name="ada" avatarUrl="https://img.example/a.png" />);
    const avatar = screen.getByRole('img', { name: 'ada' });
    fireEvent.error(avatar.querySelector('img')!);
    expect(avatar.querySelector('img')).toBeNull();
    expect(avatar).toHaveTextContent('A');

    rerender(<Avatar name="ada" avatarUrl=" https://img.example/b.png " />);
    expect(avatar.querySelector('img')).toHaveAttribute('src', 'https://img.example/b.png');
  });

  it.each([
    ['https://img.example/a.png', true],
    ['HTTP://img.example/a.png', true],
    ['data:image/png;base64,iVBORw0KGgo=', true],
    ['javascript:alert(1)', false],
    ['data:text/html,<b>x</b>', false],
    ['file:///etc/passwd', false],
    ['/relative.png', false],
    ['//img.example/a.png', false],
  ])('shows a picture from %j: %s', (address, shown) => {
    renderWithTexts(<Avatar name="ada" avatarUrl={address} />);
    const picture = screen.getByRole('img', { name: 'ada' }).querySelector('img');
    if (shown) expect(picture).toHaveAttribute('src', address);
    else expect(picture).toBeNull();
  });
});
