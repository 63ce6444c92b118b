// The sign-in page's code tab: what the code field keeps, the resend countdown, the tab switch;
// where the keyboard goes after a refused sign-in; and the Google choice below the form.
import { act, cleanup, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { deferred } from '../../__tests__/deferred';
import { ApiError } from '../../api/apiEnvelope';
import { translate } from '../../i18n/i18n';
import { digitsOnly } from '../authControls';
import { LoginPage } from '../LoginPage';
import { Route, renderRoutes, resetAuthState, settle, useTimerFakes } from './authTestKit';

const api = vi.hoisted(() => ({
  sendLoginCode: vi.fn<(email: string) => Promise<void>>(),
  loginWithCode: vi.fn(),
  loginWithPassword: vi.fn(),
}));
vi.mock('../authApi', () => api);

const settings = vi.hoisted(() => ({ googleClientId: '' }));
vi.mock('../../config/buildSettings', async (importOriginal) => {
  const actual = await importOriginal<typeof import('../../config/buildSettings')>();
  return { buildSettings: { ...actual.buildSettings, get googleClientId() { return settings.googleClientId; } } };
});

function renderLogin() {
  renderRoutes(<Route path="/login" element={<LoginPage />} />, ['/login']);
}

const sendButton = () => screen.getByRole('button', { name: /send code|resend/i });
const signInButton = () => screen.getByRole('button', { name: translate('auth.login') });
const codeField = () => screen.getByRole('textbox', { name: translate('auth.codeLabel') });

async function openCodeTab(user: ReturnType<typeof userEvent.setup>, email = 'demo@quorvel.test') {
  await user.click(screen.getByRole('button', { name: translate('auth.otpMode') }));
  await user.type(screen.getByRole('textbox', { name: translate('auth.email') }), email);
}

beforeEach(async () => {
  await resetAuthState();
  api.sendLoginCode.mockReset();
  settings.googleClientId = '';
});

let restoreTimers = () => {};

afterEach(() => {
  cleanup();
  restoreTimers();
});

describe('the code field', () => {
  it.each([
    ['12ab34cd56', '123456'],
    ['a1b2c3d4e5f6g7', '123456'],
    ['1234567', '123456'],
    [' 12 34 ', '1234'],
    ['abc', ''],
    ['１２３', ''],
  ])('keeps the digits of %j in order, at most six: %j', (typed, kept) => {
    expect(digitsOnly(typed)).toBe(kept);
  });

  it('filters what is typed and pasted; sign-in waits for exactly six digits', async () => {
    const user = userEvent.setup();
    renderLogin();
    await openCodeTab(user);

    await user.type(codeField(), '1a2b3');
    expect(codeField()).toHaveValue('123');
    expect(signInButton()).toBeDisabled();

    await user.click(codeField());
    await user.paste('x4-5 6 7 8');
    expect(codeField()).toHaveValue('123456');
    expect(signInButton()).toBeEnabled();

    await user.type(codeField(), '{Backspace}');
    expect(signInButton()).toBeDisabled();
  });
});

describe('the resend countdown', () => {
  it.each([
    // [what the service does, label once the countdown ends, whether the sent line shows]
    ['accepts the send', 'auth.resendCode', true],
    ['refuses it as too frequent (429)', 'auth.sendCode', false],
  ])('after a send that the service %s it counts down from 60 once a second', async (_what, endKey, sentLine) => {
    restoreTimers = useTimerFakes();
    const user = userEvent.setup({ advanceTimers: vi.advanceTimersByTime });
    api.sendLoginCode.mockImplementation(async () => {
      if (!sentLine) throw new ApiError('Too many codes, wait a minute', 429);
    });
    renderLogin();
    await openCodeTab(user);

    await user.click(sendButton());
    await settle();
    expect(api.sendLoginCode).toHaveBeenCalledWith('demo@quorvel.test');
    expect(sendButton()).toHaveTextContent(translate('auth.resendInSeconds', { seconds: 60 }));
    expect(sendButton()).toBeDisabled();
    expect(screen.queryByText(translate('auth.codeSentLogin')) !== null).toBe(sentLine);
    if (!sentLine) expect(screen.getByRole('alert')).toHaveTextContent('Too many codes, wait a minute');

    await act(async () => vi.advanceTimersByTime(1000));
    expect(sendButton()).toHaveTextContent(translate('auth.resendInSeconds', { seconds: 59 }));
    await act(async () => vi.advanceTimersByTime(58_000));
    expect(sendButton()).toHaveTextContent(translate('auth.resendInSeconds', { seconds: 1 }));
    await act(async () => vi.advanceTimersByTime(1000));
    expect(sendButton()).toHaveTextContent(translate(endKey));
    expect(sendButton()).toBeEnabled();
  });

  it('does not start after any other refusal', async () => {
    const user = userEvent.setup();
    api.sendLoginCode.mockRejectedValue(new ApiError('Unknown address', 404));
    renderLogin();
    await openCodeTab(user);

    await user.click(sendButton());
    expect(screen.getByRole('alert')).toHaveTextContent('Unknown address');
    expect(sendButton()).toHaveTextContent(translate('auth.sendCode'));
    expect(sendButton()).toBeEnabled();
  });
});

it('switching tabs ends the countdown, hides the sent line and empties the code, keeping both e-mails', async () => {
  const user = userEvent.setup();
  api.sendLoginCode.mockResolvedValue(undefined);
  renderLogin();
  await user.type(screen.getByRole('textbox', { name: translate('auth.email') }), 'password@quorvel.test');
  await openCodeTab(user, 'code@quorvel.test');
  await user.click(sendButton());
  await user.type(codeField(), '123');
  expect(screen.getByText(translate('auth.codeSentLogin'))).toBeInTheDocument();

  await user.click(screen.getByRole('button', { name: translate('auth.passwordMode') }));
  expect(screen.getByRole('textbox', { name: translate('auth.email') })).toHaveValue('password@quorvel.test');
  await user.click(screen.getByRole('button', { name: translate('auth.otpMode') }));

  expect(screen.getByRole('textbox', { name: translate('auth.email') })).toHaveValue('code@quorvel.test');
  expect(codeField()).toHaveValue('');
  expect(screen.queryByText(translate('auth.codeSentLogin'))).toBeNull();
  expect(sendButton()).toHaveTextContent(translate('auth.sendCode'));
  expect(sendButton()).toBeEnabled();
});

it.each([
  ['refused', new ApiError('Unknown address', 400)],
  ['refused as too frequent', new ApiError('Slow down', 429)],
])('a code send %s after a switch of tabs shows nothing on either tab', async (_, refusal) => {
  const user = userEvent.setup();
  const held = deferred<void>();
  api.sendLoginCode.mockReturnValue(held.promise);
  renderLogin();
  await openCodeTab(user);
  await user.click(sendButton());
  await user.click(screen.getByRole('button', { name: translate('auth.passwordMode') }));

  await act(async () => held.reject(refusal));
  expect(screen.queryByRole('alert')).toBeNull();
  await user.click(screen.getByRole('button', { name: translate('auth.otpMode') }));
  expect(screen.queryByRole('alert')).toBeNull();
  expect(screen.queryByText(translate('auth.codeSentLogin'))).toBeNull();
  expect(sendButton()).toHaveTextContent(translate('auth.sendCode'));
  expect(sendButton()).toBeEnabled();
});

describe('a refused sign-in', () => {
  const emailField = () => screen.getByRole('textbox', { name: translate('auth.email') });
  const passwordField = () => screen.getByLabelText(new RegExp(`^${translate('auth.password')}`), { selector: 'input' });
  const refusal = new ApiError('Wrong email or password', 401);

  async function fillPasswordTab(user: ReturnType<typeof userEvent.setup>) {
    await user.type(emailField(), 'demo@quorvel.test');
    await user.type(passwordField(), 'not-the-password');
  }

  beforeEach(() => {
    api.loginWithPassword.mockReset();
    api.loginWithCode.mockReset();
  });

  it.each([
    ['password', fillPasswordTab, passwordField],
    [
      'code',
      async (user: ReturnType<typeof userEvent.setup>) => {
        await openCodeTab(user);
        await user.type(codeField(), '123456');
      },
      codeField,
    ],
  ] as const)('on the %s tab gives the keyboard back to the field to correct, its text selected', async (_tab, fill, field) => {
    const user = userEvent.setup();
    api.loginWithPassword.mockRejectedValue(refusal);
    api.loginWithCode.mockRejectedValue(refusal);
    renderLogin();
    await fill(user);

    // The button takes the focus, and is disabled while the sign-in runs.
    await user.click(signInButton());
    expect(await screen.findByRole('alert')).toHaveTextContent('Wrong email or password');
    const shown = field() as HTMLInputElement;
    expect(shown).toHaveFocus();
    expect([shown.selectionStart, shown.selectionEnd]).toEqual([0, shown.value.length]);

    // Typing replaces the refused text.
    await user.keyboard('9');
    expect(shown).toHaveValue('9');
  });

  it('leaves a user who went on to another field there', async () => {
    const user = userEvent.setup();
    const answer = deferred<never>();
    api.loginWithPassword.mockReturnValue(answer.promise);
    renderLogin();
    await fillPasswordTab(user);
    await user.click(signInButton());
    await user.click(emailField());

    await act(async () => answer.reject(refusal));
    expect(screen.getByRole('alert')).toHaveTextContent('Wrong email or password');
    expect(emailField()).toHaveFocus();
  });
});

describe('the Google choice', () => {
  it.each([
    { build: 'a client id', clientId: 'client-1', shown: true },
    { build: 'no client id', clientId: '', shown: false },
    { build: 'a blank client id', clientId: '   ', shown: false },
  ])('with $build, the "or" divider and the Google button show: $shown', ({ clientId, shown }) => {
    settings.googleClientId = clientId;
    renderLogin();
    const divider = screen.queryByText(translate('auth.orDivider'));
    const google = screen.queryByRole('button', { name: /google|loading/i });
    if (shown) {
      expect(divider).toBeVisible();
      expect(google).toBeVisible();
    } else {
      expect(divider).toBeNull();
      expect(google).toBeNull();
    }
  });
});
