// The sign-in screens join their class lists without merging them, so no list on them may hold
// two utilities for the same property: which one won would depend on the style sheet's order.
import { cleanup, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { twMerge } from 'tailwind-merge';
import type { ReactElement } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { translate } from '../../i18n/i18n';
import { ForgotPasswordPage } from '../ForgotPasswordPage';
import { LoginPage } from '../LoginPage';
import { RegisterPage } from '../RegisterPage';
import { Route, renderRoutes, resetAuthState } from './authTestKit';

vi.mock('../../config/buildSettings', async (importOriginal) => {
  const actual = await importOriginal<typeof import('../../config/buildSettings')>();
  return { buildSettings: { ...actual.buildSettings, googleClientId: 'client-id.apps.example' } };
});

/** Every class list in the document that a merge would change, with the merge's answer. */
function conflictingLists(): Array<{ classes: string; merged: string }> {
  const found: Array<{ classes: string; merged: string }> = [];
  for (const element of Array.from(document.body.querySelectorAll('[class]'))) {
    const classes = (element.getAttribute('class') ?? '').trim().split(/\s+/).join(' ');
    const merged = twMerge(classes);
    if (merged !== classes) found.push({ classes, merged });
  }
  return found;
}

beforeEach(resetAuthState);
afterEach(cleanup);

describe('the sign-in screens', () => {
  it.each<[string, string, () => ReactElement]>([
    ['sign-in', '/login', () => <LoginPage />],
    ['registration', '/register', () => <RegisterPage />],
    ['password reset', '/forgot-password', () => <ForgotPasswordPage />],
  ])('the %s screen holds no conflicting classes', async (_name, path, page) => {
    renderRoutes(<Route path={path} element={page()} />, [path]);
    expect(await screen.findAllByRole('textbox')).not.toHaveLength(0);
    expect(conflictingLists()).toEqual([]);
  });

  it('the sign-in screen holds none on its code tab either', async () => {
    const user = userEvent.setup();
    renderRoutes(<Route path="/login" element={<LoginPage />} />, ['/login']);
    await user.click(screen.getByRole('button', { name: translate('auth.otpMode') }));
    await screen.findByRole('textbox', { name: translate('auth.codeLabel') });
    expect(conflictingLists()).toEqual([]);
  });
});
