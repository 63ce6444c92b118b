// Sign-ins answered after the user left their page: nothing moves the user from where they went.
import { act, cleanup, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { deferred, type Deferred } from '../../__tests__/deferred';
import { ApiError } from '../../api/apiEnvelope';
import { GuestOnly } from '../../frame/guards';
import { translate } from '../../i18n/i18n';
import { useSessionStore } from '../../session/useSessionStore';
import { ForgotPasswordPage } from '../ForgotPasswordPage';
import type { GoogleIdentity } from '../googleIdentity';
import { ImpersonatePage } from '../ImpersonatePage';
import { registerLandingResolver } from '../landingRoute';
import { LoginPage } from '../LoginPage';
import { RegisterPage } from '../RegisterPage';
import { Landing, Route, SIGNED_IN, renderRoutes, resetAuthState, type RenderedRoutes } from './authTestKit';

const settings = vi.hoisted(() => ({ googleClientId: 'client-1', gisScriptUrl: 'https://sign-in.test/gsi/client' }));
vi.mock('../../config/buildSettings', () => ({ buildSettings: settings }));

const api = vi.hoisted(() => ({
  loginWithPassword: vi.fn(),
  loginWithCode: vi.fn(),
  sendLoginCode: vi.fn(),
  loginWithGoogle: vi.fn(),
  sendRegisterCode: vi.fn(),
  registerAccount: vi.fn(),
  sendPasswordResetCode: vi.fn(),
  confirmPasswordReset: vi.fn(),
  exchangeImpersonationCode: vi.fn(),
}));
vi.mock('../authApi', () => api);

type User = ReturnType<typeof userEvent.setup>;

/** The answer the case holds until the user has left. */
let held: Deferred<unknown>;
/** Google's callback, which the stand-in calls only when the test says. */
let googleAnswers: (response: { credential?: string }) => void = () => {};

function installGoogle(): void {
  const identity: GoogleIdentity = {
    initialize: (configuration) => {
      googleAnswers = configuration.callback;
    },
    renderButton: (parent: HTMLElement) => {
      const button = document.createElement('div');
      button.setAttribute('role', 'button');
      parent.appendChild(button);
    },
  };
  window.google = { accounts: { id: identity } };
}

const field = (key: string) => screen.getByLabelText(translate(key), { exact: false });
const textbox = (key: string) => screen.getByRole('textbox', { name: translate(key) });
const link = (key: string) => screen.getByRole('link', { name: translate(key) });

async function signInByPassword(user: User) {
  await user.type(textbox('auth.email'), 'demo@quorvel.test');
  await user.type(field('auth.password'), 'quorvel-demo');
  await user.click(screen.getByRole('button', { name: translate('auth.login') }));
}

interface LateCase {
  /** Where the user starts. */
  start: string;
  /** Starts the action whose answer `held` stands for. */
  begin(user: User): Promise<void>;
  /** Leaves the page while the answer is out. */
  leave(user: User, routes: RenderedRoutes): Promise<void>;
  /** Where leaving took the user. */
  left: string;
  /** What `held` is settled with: a value, or a refusal to reject it with. */
  answer: unknown;
  refused?: boolean;
  /** The session token once the answer is in. */
  token: string | null;
}

const CASES: Array<[string, LateCase]> = [
  [
    'a password sign-in',
    {
      start: '/login',
      begin: async (user) => {
        api.loginWithPassword.mockReturnValue(held.promise);
        await signInByPassword(user);
      },
      leave: (user) => user.click(link('auth.noAccount')),
      left: '/register',
      answer: SIGNED_IN,
      token: null,
    },
  ],
  [
    'a refused password sign-in',
    {
      start: '/login',
      begin: async (user) => {
        api.loginWithPassword.mockReturnValue(held.promise);
        await signInByPassword(user);
      },
      leave: (user) => user.click(link('auth.noAccount')),
      left: '/register',
      answer: new ApiError('Wrong email or password', 401),
      refused: true,
      token: null,
    },
  ],
  [
    'a code sign-in',
    {
      start: '/login',
      begin: async (user) => {
        api.loginWithCode.mockReturnValue(held.promise);
        await user.click(screen.getByRole('button', { name: translate('auth.otpMode') }));
        await user.type(textbox('auth.email'), 'demo@quorvel.test');
        await user.type(textbox('auth.codeLabel'), '123456');
        await user.click(screen.getByRole('button', { name: translate('auth.login') }));
      },
      leave: async (_user, routes) => routes.go('/legal/terms'),
      left: '/legal/terms',
      answer: SIGNED_IN,
      token: null,
    },
  ],
  [
    "Google's sign-in",
    {
      start: '/login',
      begin: async (user) => {
        installGoogle();
        api.loginWithGoogle.mockResolvedValue(SIGNED_IN);
        await user.click(screen.getByRole('button', { name: translate('auth.continueWithGoogle') }));
        void held.promise.then((credential) => googleAnswers({ credential: credential as string }));
      },
      leave: (user) => user.click(link('auth.forgotPasswordQuestion')),
      left: '/forgot-password',
      answer: 'dev-google:ada@quorvel.test',
      token: null,
    },
  ],
  [
    'a registration',
    {
      start: '/register',
      begin: async (user) => {
        api.sendRegisterCode.mockResolvedValue(undefined);
        api.registerAccount.mockReturnValue(held.promise);
        await user.type(textbox('auth.email'), 'new@quorvel.test');
        await user.click(screen.getByRole('button', { name: translate('auth.sendCode') }));
        await user.type(textbox('auth.codeLabel'), '123456');
        await user.type(field('auth.passwordMin'), 'secret-1');
        await user.type(field('auth.confirmPassword'), 'secret-1');
        await user.click(screen.getByRole('checkbox'));
        await user.click(screen.getByRole('button', { name: translate('auth.registerSubmit') }));
      },
      leave: (user) => user.click(link('auth.hasAccount')),
      left: '/login',
      answer: SIGNED_IN,
      token: null,
    },
  ],
  [
    // Signed in before they left: the guest-only page they went to sends them on at once, as it
    // would any signed-in user, and the decision's later answer moves nothing.
    'the landing decision of a sign-in',
    {
      start: '/login',
      begin: async (user) => {
        unregister = registerLandingResolver(() => held.promise as Promise<string>);
        api.loginWithPassword.mockResolvedValue(SIGNED_IN);
        await signInByPassword(user);
      },
      leave: (user) => user.click(link('auth.noAccount')),
      left: '/app/home',
      answer: '/app/official-onboarding',
      token: SIGNED_IN.access_token,
    },
  ],
  [
    'an impersonation exchange',
    {
      start: '/impersonate#code=abc123',
      begin: async () => {
        api.exchangeImpersonationCode.mockReturnValue(held.promise);
      },
      leave: async (_user, routes) => routes.go('/legal/terms'),
      left: '/legal/terms',
      answer: SIGNED_IN,
      token: null,
    },
  ],
];

let unregister = () => {};

beforeEach(async () => {
  await resetAuthState();
  delete window.google;
  for (const mock of Object.values(api)) mock.mockReset();
  held = deferred<unknown>();
});

afterEach(() => {
  cleanup();
  unregister();
  unregister = () => {};
});

describe('an answer that arrives after the user left', () => {
  it.each(CASES)('%s moves nothing', async (_name, late) => {
    const user = userEvent.setup();
    // The exchange starts as its page opens, so its answer is held before the page is drawn.
    if (late.start.startsWith('/impersonate')) await late.begin(user);
    const routes = renderRoutes(
      <>
        <Route path="/login" element={<GuestOnly><LoginPage /></GuestOnly>} />
        <Route path="/register" element={<GuestOnly><RegisterPage /></GuestOnly>} />
        <Route path="/forgot-password" element={<GuestOnly><ForgotPasswordPage /></GuestOnly>} />
        <Route path="/impersonate" element={<ImpersonatePage />} />
        <Route path="/legal/terms" element={<Landing name="terms" />} />
        <Route path="/app/*" element={<Landing name="app" />} />
      </>,
      [late.start],
    );
    if (!late.start.startsWith('/impersonate')) await late.begin(user);

    await late.leave(user, routes);
    expect(routes.current().path).toBe(late.left);
    const visited = routes.visits.length;
    // Where the keyboard is on the page the user went to.
    const focused = screen.queryAllByRole('textbox')[0] ?? document.body;
    focused.focus();

    await act(async () => (late.refused ? held.reject(late.answer) : held.resolve(late.answer)));
    await act(async () => {});
    expect(routes.visits.slice(visited)).toEqual([]);
    expect(document.activeElement).toBe(focused);
    expect(routes.current().path).toBe(late.left);
    expect(useSessionStore.getState().token).toBe(late.token);
    expect(api.loginWithGoogle).not.toHaveBeenCalled();
  });
});
