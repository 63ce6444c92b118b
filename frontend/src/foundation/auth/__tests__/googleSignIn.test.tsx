// Google sign-in: the client script's loader and the button built on it.
import { act, cleanup, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { translate } from '../../i18n/i18n';
import { GoogleSignInButton } from '../GoogleSignInButton';
import { GSI_LOAD_TIMEOUT_MS, loadGoogleIdentityScript, type GoogleIdentity } from '../googleIdentity';
import { Landing, Route, SIGNED_IN, renderRoutes, resetAuthState, settle, useTimerFakes } from './authTestKit';
import { expectBusy } from '../../ui/__tests__/expectBusy';

const SCRIPT_URL = 'https://sign-in.test/gsi/client';

const settings = vi.hoisted(() => ({ googleClientId: 'client-1', gisScriptUrl: 'https://sign-in.test/gsi/client' }));
vi.mock('../../config/buildSettings', () => ({ buildSettings: settings }));

const api = vi.hoisted(() => ({ loginWithGoogle: vi.fn() }));
vi.mock('../authApi', () => api);

const scripts = () => Array.from(document.head.querySelectorAll(`script[src="${SCRIPT_URL}"]`));

/** A stand-in for the client: renders a button that, when clicked, answers `credential`. */
function installGoogle(credential: string | undefined): GoogleIdentity {
  let callback: (response: { credential?: string }) => void = () => {};
  const identity: GoogleIdentity = {
    initialize: vi.fn((configuration) => {
      callback = configuration.callback;
    }),
    renderButton: vi.fn((parent: HTMLElement) => {
      const button = document.createElement('div');
      button.setAttribute('role', 'button');
      button.addEventListener('click', () => callback({ credential }));
      parent.appendChild(button);
    }),
  };
  window.google = { accounts: { id: identity } };
  return identity;
}

function renderButton() {
  return renderRoutes(
    <>
      <Route path="/login" element={<GoogleSignInButton from="/app/notifications" />} />
      <Route path="/app/*" element={<Landing name="app" />} />
    </>,
    ['/login'],
  );
}

const googleButton = () => screen.getByRole('button', { name: /google|loading/i });

let restoreTimers = () => {};

beforeEach(async () => {
  await resetAuthState();
  settings.googleClientId = 'client-1';
  delete window.google;
  for (const script of scripts()) script.remove();
  api.loginWithGoogle.mockReset();
});

afterEach(() => {
  cleanup();
  restoreTimers();
  restoreTimers = () => {};
});

describe('loading the client script', () => {
  it.each([
    ['its load leaves no client', (script: Element) => script.dispatchEvent(new Event('load')), 'gsi_incomplete'],
    ['it fails to load', (script: Element) => script.dispatchEvent(new Event('error')), 'gsi_load_failed'],
    ['nothing comes in time', () => vi.advanceTimersByTime(GSI_LOAD_TIMEOUT_MS), 'gsi_timeout'],
  ])('fails when %s, and the next attempt starts afresh', async (_when, happen, failure) => {
    restoreTimers = useTimerFakes();
    const first = loadGoogleIdentityScript(SCRIPT_URL);
    expect(loadGoogleIdentityScript(SCRIPT_URL)).toBe(first);
    expect(scripts()).toHaveLength(1);
    happen(scripts()[0]);
    await expect(first).rejects.toThrow(failure);

    const second = loadGoogleIdentityScript(SCRIPT_URL);
    expect(second).not.toBe(first);
    expect(scripts()).toHaveLength(1);
    installGoogle('token');
    scripts()[0].dispatchEvent(new Event('load'));
    await expect(second).resolves.toBeUndefined();
  });

  it('answers at once when the client is already there', async () => {
    installGoogle('token');
    await expect(loadGoogleIdentityScript(SCRIPT_URL)).resolves.toBeUndefined();
    expect(scripts()).toHaveLength(0);
  });
});

describe('the Google button', () => {
  it('is not there without a client id', () => {
    settings.googleClientId = '';
    renderButton();
    expect(screen.queryByRole('button')).toBeNull();
  });

  it('reports Google as unreachable within 10 s when the script never loads, on every click', async () => {
    restoreTimers = useTimerFakes();
    const user = userEvent.setup({ advanceTimers: vi.advanceTimersByTime });
    renderButton();

    for (let attempt = 0; attempt < 2; attempt += 1) {
      await user.click(googleButton());
      expectBusy(googleButton());
      expect(googleButton()).toHaveTextContent(translate('common.loading'));
      await act(async () => vi.advanceTimersByTime(GSI_LOAD_TIMEOUT_MS));
      await settle();
      expect(screen.getByRole('alert')).toHaveTextContent(translate('auth.googleUnavailable'));
      expect(googleButton()).toBeEnabled();
      expect(googleButton()).toHaveTextContent(translate('auth.continueWithGoogle'));
    }
  });

  it("clicks Google's hidden button and signs in with the credential it answers", async () => {
    const user = userEvent.setup();
    const identity = installGoogle('dev-google:ada@quorvel.test');
    api.loginWithGoogle.mockResolvedValue(SIGNED_IN);
    const routes = renderButton();

    await user.click(googleButton());
    expect(await screen.findByTestId('landing')).toBeInTheDocument();
    expect(identity.initialize).toHaveBeenCalledWith(
      expect.objectContaining({ client_id: 'client-1', auto_select: false, cancel_on_tap_outside: true }),
    );
    expect(identity.renderButton).toHaveBeenCalledWith(expect.any(HTMLElement), {
      type: 'standard',
      theme: 'filled_black',
      size: 'large',
      width: 280,
    });
    expect(api.loginWithGoogle).toHaveBeenCalledWith('dev-google:ada@quorvel.test');
    expect(routes.current().path).toBe('/app/notifications');
  });

  it('an answer without a credential reports a failed sign-in', async () => {
    const user = userEvent.setup();
    installGoogle(undefined);
    renderButton();
    await user.click(googleButton());
    expect(screen.getByRole('alert')).toHaveTextContent(translate('auth.googleLoginFailed'));
    expect(api.loginWithGoogle).not.toHaveBeenCalled();
    expect(googleButton()).toBeEnabled();
  });
});
