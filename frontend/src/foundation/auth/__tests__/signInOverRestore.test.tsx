// In the shell, the session stored in the shell's file is restored at the start. A user who pressed
// Sign in (or "Continue with Google") before that restore finished is waiting for their own
// sign-in: it decides who is signed in and where they land, and the stored session never takes its
// place.
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { deferred, type Deferred } from '../../__tests__/deferred';
import { ApiError } from '../../api/apiEnvelope';
import { DesktopBoot } from '../../boot/DesktopBoot';
import { installFakeShell, removeFakeShell, type FakeShell } from '../../desktop/__tests__/fakeShell';
import { AUTH_STORE_FILE } from '../../desktop/storeFiles';
import { GuestOnly } from '../../frame/guards';
import { translate } from '../../i18n/i18n';
import { parseStoredSession, type AuthSession } from '../../session/authSession';
import { applyRestoredSession } from '../../session/restoreDesktopAuthSession';
import { flushSessionMirror, SESSION_STORAGE_KEY } from '../../session/sessionMirror';
import { useSessionStore } from '../../session/useSessionStore';
import { LoginPage } from '../LoginPage';
import { Landing, Route, SIGNED_IN, renderRoutes, resetAuthState, type RenderedRoutes } from './authTestKit';

const api = vi.hoisted(() => ({
  loginWithPassword: vi.fn(),
  loginWithCode: vi.fn(),
  loginWithGoogle: vi.fn(),
  sendLoginCode: vi.fn(),
}));
vi.mock('../authApi', () => api);

const settings = vi.hoisted(() => ({ googleClientId: 'client-1', gisScriptUrl: 'https://sign-in.test/gsi/client' }));
vi.mock('../../config/buildSettings', async (original) => ({
  buildSettings: { ...(await original<typeof import('../../config/buildSettings')>()).buildSettings, ...settings },
}));

/** The session another account left in the shell's file. */
const FILE_SESSION: AuthSession = {
  token: 'file-token',
  user: { id: 'u-9', email: 'kept@quorvel.test', username: 'kept', role: 'user', timeZone: 'UTC', locale: 'en' },
};

let shell: FakeShell;
/** The restore's read of the session file, held until the case lets it finish. */
let fileRead: Deferred<void>;
let reading = false;
/** The password sign-in's answer. */
let answer: Deferred<unknown>;

const storedFile = () => parseStoredSession((shell.files.get(AUTH_STORE_FILE)?.get(SESSION_STORAGE_KEY) as string) ?? null);
const storedLocally = () => parseStoredSession(window.localStorage.getItem(SESSION_STORAGE_KEY));

beforeEach(async () => {
  await resetAuthState();
  shell = installFakeShell();
  shell.files.set(AUTH_STORE_FILE, new Map([[SESSION_STORAGE_KEY, JSON.stringify(FILE_SESSION)]]));
  fileRead = deferred<void>();
  reading = false;
  // Only the session's read waits; the launch-at-login default reads its own file at once.
  shell.answer('plugin:store|get', async ({ key }: Record<string, unknown>) => {
    if (key !== SESSION_STORAGE_KEY) return [null, false];
    reading = true;
    await fileRead.promise;
    return [shell.files.get(AUTH_STORE_FILE)?.get(SESSION_STORAGE_KEY) ?? null, true];
  });
  answer = deferred<unknown>();
  api.loginWithPassword.mockReset().mockReturnValue(answer.promise);
  api.loginWithGoogle.mockReset().mockReturnValue(answer.promise);
});

afterEach(async () => {
  cleanup();
  delete window.google;
  fileRead.resolve();
  await flushSessionMirror();
  removeFakeShell();
});

/** The sign-in page at the shell's start, with the restore reading the file. */
async function showSignInPage(): Promise<RenderedRoutes> {
  const routes = renderRoutes(
    <>
      <Route path="/login" element={<GuestOnly><LoginPage /></GuestOnly>} />
      <Route path="/app/*" element={<Landing name="app" />} />
    </>,
    ['/login'],
  );
  // The root mounts the boot beside the routes.
  render(<DesktopBoot />);
  await waitFor(() => expect(reading).toBe(true));
  return routes;
}

/** The sign-in page at the shell's start, with a password sign-in sent while the restore reads the file. */
async function startAtSignIn(): Promise<RenderedRoutes> {
  const routes = await showSignInPage();
  const user = userEvent.setup();
  await user.type(screen.getByRole('textbox', { name: translate('auth.email') }), 'demo@quorvel.test');
  await user.type(screen.getByLabelText(translate('auth.password'), { exact: false }), 'quorvel-demo');
  await user.click(screen.getByRole('button', { name: translate('auth.login') }));
  expect(api.loginWithPassword).toHaveBeenCalledTimes(1);
  return routes;
}

describe('a sign-in the user waits for while the stored session is restored', () => {
  it.each([
    // The restore puts nothing in place over a sign-in still out.
    ['the restore finishes while the answer is out', () => fileRead.resolve(), null],
    // However the stored session arrives meanwhile, the page waits for the user's answer.
    ['the stored session is put in place while the answer is out', () => applyRestoredSession(FILE_SESSION), FILE_SESSION.token],
  ])('%s: the user ends signed in as themself, on their landing route', async (_name, meanwhile, tokenMeanwhile) => {
    const routes = await startAtSignIn();

    await act(async () => meanwhile());
    expect(useSessionStore.getState().token).toBe(tokenMeanwhile);
    expect(routes.current().path).toBe('/login');

    await act(async () => answer.resolve(SIGNED_IN));
    await act(async () => fileRead.resolve());
    await flushSessionMirror();

    expect(routes.current().path).toBe('/app/monitors');
    // No other route started to load on the way.
    expect(routes.visits.map((visit) => visit.path)).toEqual(['/login', '/app/monitors']);
    expect(useSessionStore.getState()).toMatchObject({ token: SIGNED_IN.access_token, user: { id: 'u-1' } });
    expect(storedLocally()?.token).toBe(SIGNED_IN.access_token);
    expect(storedFile()?.token).toBe(SIGNED_IN.access_token);
  });

  it('a refused sign-in leaves the user signed out on the sign-in page, the stored session not put in place', async () => {
    const routes = await startAtSignIn();

    await act(async () => fileRead.resolve());
    await act(async () => answer.reject(new ApiError('Wrong email or password', 401)));

    expect(screen.getByText('Wrong email or password')).toBeInTheDocument();
    expect(routes.visits.map((visit) => visit.path)).toEqual(['/login']);
    expect(useSessionStore.getState().token).toBeNull();
    expect(storedLocally()).toBeNull();
  });
});

/**
 * Google's client, whose account chooser opens on a click of its button and answers only when the
 * case chooses an account. Like Google's, it calls nothing when the chooser is closed.
 */
function installGoogle(): { open: () => boolean; choose: (credential: string) => void } {
  let callback: (response: { credential?: string }) => void = () => {};
  let open = false;
  window.google = {
    accounts: {
      id: {
        initialize: (configuration) => {
          callback = configuration.callback;
        },
        renderButton: (parent) => {
          const button = document.createElement('div');
          button.setAttribute('role', 'button');
          button.addEventListener('click', () => {
            open = true;
          });
          parent.appendChild(button);
        },
      },
    },
  };
  return {
    open: () => open,
    choose: (credential) => {
      open = false;
      callback({ credential });
    },
  };
}

/** The sign-in page at the shell's start, with Google's chooser opened while the restore reads the file. */
async function openGoogleAtSignIn(
  by: 'pointer' | 'keyboard' = 'pointer',
): Promise<{ routes: RenderedRoutes; chooser: ReturnType<typeof installGoogle> }> {
  const chooser = installGoogle();
  const routes = await showSignInPage();
  const user = userEvent.setup();
  const button = screen.getByRole('button', { name: translate('auth.continueWithGoogle') });
  if (by === 'pointer') {
    await user.click(button);
  } else {
    button.focus();
    await user.keyboard('{Enter}');
  }
  await waitFor(() => expect(chooser.open()).toBe(true));
  return { routes, chooser };
}

describe("Google's account chooser open while the stored session is restored", () => {
  it.each([
    ['the restore finishes while the chooser is open', 'pointer', () => fileRead.resolve(), null],
    ['the restore finishes while the chooser opened from the keyboard is open', 'keyboard', () => fileRead.resolve(), null],
    ['the stored session is put in place while the chooser is open', 'pointer', () => applyRestoredSession(FILE_SESSION), FILE_SESSION.token],
  ] as const)("%s: the account chosen in Google's chooser is the one signed in", async (_name, by, meanwhile, tokenMeanwhile) => {
    const { routes, chooser } = await openGoogleAtSignIn(by);

    await act(async () => meanwhile());
    expect(useSessionStore.getState().token).toBe(tokenMeanwhile);
    expect(routes.current().path).toBe('/login');

    await act(async () => chooser.choose('google-credential'));
    expect(api.loginWithGoogle).toHaveBeenCalledWith('google-credential');
    await act(async () => answer.resolve(SIGNED_IN));
    await act(async () => fileRead.resolve());
    await flushSessionMirror();

    expect(routes.visits.map((visit) => visit.path)).toEqual(['/login', '/app/monitors']);
    expect(useSessionStore.getState()).toMatchObject({ token: SIGNED_IN.access_token, user: { id: 'u-1' } });
    expect(storedFile()?.token).toBe(SIGNED_IN.access_token);
  });

  // Google tells nothing when its chooser closes without an account: the user coming back to the
  // page ends the wait, and the stored session is restored as on any start.
  it.each([
    ['the window takes the focus again', () => fireEvent.focus(window)],
    ['a press on the page', () => fireEvent.pointerDown(document.body)],
    ['a key on the page', () => fireEvent.keyDown(document.activeElement ?? document.body, { key: 'Escape' })],
  ])('closed without an account, then %s: the stored session is restored', async (_name, back) => {
    const { routes } = await openGoogleAtSignIn();

    await act(async () => back());
    await act(async () => fileRead.resolve());

    await waitFor(() => expect(routes.current().path).toMatch(/^\/app\//));
    expect(useSessionStore.getState().token).toBe(FILE_SESSION.token);
    expect(api.loginWithGoogle).not.toHaveBeenCalled();
  });
});
