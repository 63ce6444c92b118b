// The password reset moves once to its second step and stays there, also after success.
import { cleanup, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { ApiError } from '../../api/apiEnvelope';
import { translate } from '../../i18n/i18n';
import { ForgotPasswordPage } from '../ForgotPasswordPage';
import { Route, renderRoutes, resetAuthState } from './authTestKit';

const api = vi.hoisted(() => ({
  sendPasswordResetCode: vi.fn<(email: string) => Promise<void>>(),
  confirmPasswordReset: vi.fn(),
}));
vi.mock('../authApi', () => api);

const sendButton = () => screen.getByRole('button', { name: /send code|resend|sending/i });

beforeEach(async () => {
  await resetAuthState();
  api.sendPasswordResetCode.mockReset();
  api.confirmPasswordReset.mockReset();
});

afterEach(cleanup);

it('sends a code, then resets the password and stays on the reset step', async () => {
  const user = userEvent.setup();
  api.sendPasswordResetCode
    .mockRejectedValueOnce(new ApiError('Too many codes', 429))
    .mockResolvedValue(undefined);
  api.confirmPasswordReset.mockRejectedValueOnce(new ApiError('Wrong code', 400)).mockResolvedValue(undefined);
  const routes = renderRoutes(<Route path="/forgot-password" element={<ForgotPasswordPage />} />, ['/forgot-password']);

  // A refused send stays on the first step, counting down.
  await user.type(screen.getByRole('textbox', { name: translate('auth.email') }), 'demo@quorvel.test');
  await user.click(sendButton());
  expect(screen.getByRole('alert')).toHaveTextContent('Too many codes');
  expect(sendButton()).toHaveTextContent(translate('auth.resendInSeconds', { seconds: 60 }));
  expect(screen.queryByRole('textbox', { name: translate('auth.codeLabel') })).toBeNull();

  cleanup();
  renderRoutes(<Route path="/forgot-password" element={<ForgotPasswordPage />} />, ['/forgot-password']);
  await user.type(screen.getByRole('textbox', { name: translate('auth.email') }), 'demo@quorvel.test');
  await user.click(sendButton());
  expect(screen.getByRole('status')).toHaveTextContent(translate('auth.resetCodeSent'));
  expect(screen.queryByRole('alert')).toBeNull();

  await user.type(screen.getByRole('textbox', { name: translate('auth.codeLabel') }), '654321');
  await user.type(screen.getByLabelText(translate('auth.newPassword')), 'fresh-secret');
  const reset = screen.getByRole('button', { name: translate('auth.resetPassword') });
  await user.click(reset);
  expect(screen.getByRole('alert')).toHaveTextContent('Wrong code');
  expect(screen.queryByRole('status')).toBeNull();

  await user.click(reset);
  expect(api.confirmPasswordReset).toHaveBeenLastCalledWith({
    email: 'demo@quorvel.test',
    code: '654321',
    newPassword: 'fresh-secret',
  });
  expect(screen.getByRole('status')).toHaveTextContent(translate('auth.resetSuccess'));
  expect(screen.queryByRole('alert')).toBeNull();
  expect(screen.getByRole('button', { name: translate('auth.resetPassword') })).toBeInTheDocument();
  expect(routes.current().path).toBe('/forgot-password');
});
