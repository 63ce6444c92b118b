// Registration: consent is asked before the code, a registered address gets a notice instead
// of an error, and a completed registration lands without a return path.
import { cleanup, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../../api/apiEnvelope';
import { translate } from '../../i18n/i18n';
import { registerLandingResolver } from '../landingRoute';
import { useSessionStore } from '../../session/useSessionStore';
import { RegisterPage } from '../RegisterPage';
import { Landing, Route, SIGNED_IN, renderRoutes, resetAuthState } from './authTestKit';

const api = vi.hoisted(() => ({
  sendRegisterCode: vi.fn<(email: string) => Promise<void>>(),
  registerAccount: vi.fn(),
}));
vi.mock('../authApi', () => api);

type User = ReturnType<typeof userEvent.setup>;

function renderRegister() {
  return renderRoutes(
    <>
      <Route path="/register" element={<RegisterPage />} />
      <Route path="/app/*" element={<Landing name="app" />} />
    </>,
    ['/register'],
  );
}

const field = (key: string) => screen.getByLabelText(translate(key), { exact: false });
const sendButton = () => screen.getByRole('button', { name: /send code|resend|sending/i });
const submit = (user: User) => user.click(screen.getByRole('button', { name: translate('auth.registerSubmit') }));

async function fillForm(user: User) {
  await user.type(field('auth.email'), 'new@quorvel.test');
  await user.type(field('auth.codeLabel'), '123456');
  await user.type(field('auth.passwordMin'), 'secret-1');
  await user.type(field('auth.confirmPassword'), 'secret-2');
}

beforeEach(async () => {
  await resetAuthState();
  api.sendRegisterCode.mockReset();
  api.registerAccount.mockReset();
});

let unregister = () => {};

afterEach(() => {
  cleanup();
  unregister();
});

describe('submitting', () => {
  it.each([
    // [consent, code requested, message]
    [false, false, 'auth.acceptTermsRequired'],
    [false, true, 'auth.acceptTermsRequired'],
    [true, false, 'auth.requestCodeFirst'],
  ])('with consent %s and a code requested %s shows %s and sends nothing', async (consent, requested, key) => {
    const user = userEvent.setup();
    api.sendRegisterCode.mockResolvedValue(undefined);
    renderRegister();
    await fillForm(user);
    if (requested) await user.click(sendButton());
    if (consent) await user.click(screen.getByRole('checkbox'));

    await submit(user);
    expect(screen.getByRole('alert')).toHaveTextContent(translate(key));
    expect(api.registerAccount).not.toHaveBeenCalled();
  });

  it('with consent and a code sends the form as typed and lands where the landing decision says', async () => {
    const user = userEvent.setup();
    const landing = vi.fn(async (_target?: string) => '/app/welcome');
    unregister = registerLandingResolver(landing);
    api.sendRegisterCode.mockResolvedValue(undefined);
    api.registerAccount.mockResolvedValue(SIGNED_IN);
    const routes = renderRegister();
    await fillForm(user);
    await user.click(sendButton());
    expect(screen.getByText(translate('auth.codeSentRegister'))).toBeInTheDocument();
    await user.click(screen.getByRole('checkbox'));

    await submit(user);
    expect(api.registerAccount).toHaveBeenCalledWith({
      email: 'new@quorvel.test',
      code: '123456',
      password: 'secret-1',
      confirmPassword: 'secret-2',
    });
    expect(await screen.findByTestId('landing')).toBeInTheDocument();
    expect(routes.current().path).toBe('/app/welcome');
    expect(landing).toHaveBeenCalledWith(undefined);
    expect(useSessionStore.getState().token).toBe(SIGNED_IN.access_token);
  });
});

describe('sending the code', () => {
  it('for a registered address shows the notice with its sign-in link, no error and no countdown', async () => {
    const user = userEvent.setup();
    api.sendRegisterCode.mockRejectedValue(new ApiError('Email already registered', 409));
    renderRegister();
    await user.type(field('auth.email'), 'demo@quorvel.test');
    await user.click(sendButton());

    expect(screen.getByText(translate('auth.emailAlreadyRegistered'))).toBeInTheDocument();
    expect(screen.getByRole('link', { name: translate('auth.goLogin') })).toHaveAttribute('href', '/login');
    expect(screen.queryByRole('alert')).toBeNull();
    expect(sendButton()).toHaveTextContent(translate('auth.sendCode'));
    expect(sendButton()).toBeEnabled();

    await user.type(field('auth.email'), 'x');
    expect(screen.queryByText(translate('auth.emailAlreadyRegistered'))).toBeNull();
  });

  it('refused as too frequent shows the message and starts the countdown', async () => {
    const user = userEvent.setup();
    api.sendRegisterCode.mockRejectedValue(new ApiError('Slow down', 429));
    renderRegister();
    await user.type(field('auth.email'), 'new@quorvel.test');
    await user.click(sendButton());

    expect(screen.getByRole('alert')).toHaveTextContent('Slow down');
    expect(sendButton()).toHaveTextContent(translate('auth.resendInSeconds', { seconds: 60 }));
    expect(screen.queryByText(translate('auth.codeSentRegister'))).toBeNull();
  });
});

it('links the consent line to both legal pages in a new window', () => {
  renderRegister();
  for (const [key, href] of [
    ['auth.termsOfService', '/legal/terms'],
    ['auth.privacyPolicy', '/legal/privacy'],
  ]) {
    const link = screen.getByRole('link', { name: translate(key) });
    expect(link).toHaveAttribute('href', href);
    expect(link).toHaveAttribute('target', '_blank');
  }
  expect(screen.getByRole('checkbox')).not.toBeChecked();
});
