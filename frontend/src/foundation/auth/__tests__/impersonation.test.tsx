// The impersonation link and the banner of the session it opens.
import { act, cleanup, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useLayoutEffect } from 'react';
import { useNavigate } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../../api/apiEnvelope';
import { translate } from '../../i18n/i18n';
import { normalizeSessionUser } from '../../session/authSession';
import { useSessionStore } from '../../session/useSessionStore';
import { ImpersonatePage } from '../ImpersonatePage';
import { ImpersonationBanner } from '../../frame/ImpersonationBanner';
import { readImpersonationCode } from '../impersonationCode';
import { Landing, Route, SIGNED_IN, renderRoutes, resetAuthState } from './authTestKit';

const api = vi.hoisted(() => ({ exchangeImpersonationCode: vi.fn() }));
vi.mock('../authApi', () => api);

let goBack: () => void = () => {};

function BackButton() {
  const navigate = useNavigate();
  useLayoutEffect(() => {
    goBack = () => navigate(-1);
  });
  return null;
}

function openLink(hash: string) {
  return renderRoutes(
    <>
      <Route path="/start" element={<Landing name="start" />} />
      <Route path="/impersonate" element={<><ImpersonatePage /><BackButton /></>} />
      <Route path="/app/monitors" element={<><Landing name="monitors" /><BackButton /></>} />
    </>,
    ['/start', `/impersonate${hash}`],
    { strict: true },
  );
}

beforeEach(async () => {
  await resetAuthState();
  api.exchangeImpersonationCode.mockReset();
});

afterEach(cleanup);

describe('the exchange code', () => {
  it.each([
    ['#code=abc123', 'abc123'],
    ['#abc123', 'abc123'],
    ['#code=%20abc123%20', 'abc123'],
    ['#  abc123  ', 'abc123'],
    ['#code=abc&from=admin', 'abc'],
    ['', ''],
    ['#', ''],
    ['#   ', ''],
  ])('of the fragment %j is %j', (hash, code) => {
    expect(readImpersonationCode(hash)).toBe(code);
  });
});

describe('the impersonation page', () => {
  it.each(['#code=X-1', '#X-1', '#code= X-1 '])(
    'exchanges %j once, opens the monitors as that user and leaves no way back to the code',
    async (hash) => {
      api.exchangeImpersonationCode.mockResolvedValue({ ...SIGNED_IN, user: { ...SIGNED_IN.user, locale: 'en' } });
      const routes = openLink(hash);

      expect(await screen.findByText('monitors')).toBeInTheDocument();
      expect(api.exchangeImpersonationCode).toHaveBeenCalledTimes(1);
      expect(api.exchangeImpersonationCode).toHaveBeenCalledWith('X-1');
      expect(useSessionStore.getState()).toMatchObject({ token: SIGNED_IN.access_token, impersonation: true });
      expect(JSON.parse(window.localStorage.getItem('quorvel_auth') ?? '{}')).toMatchObject({ impersonation: true });
      expect(routes.current()).toEqual({ path: '/app/monitors', hash: '' });

      act(() => goBack());
      expect(routes.current().path).toBe('/start');
    },
  );

  it('a refused code shows the message and still leaves the address and the history', async () => {
    api.exchangeImpersonationCode.mockRejectedValue(new ApiError('Exchange code expired', 401));
    const routes = openLink('#code=used');

    expect(await screen.findByRole('alert')).toHaveTextContent('Exchange code expired');
    expect(api.exchangeImpersonationCode).toHaveBeenCalledTimes(1);
    expect(routes.current()).toEqual({ path: '/impersonate', hash: '' });
    expect(useSessionStore.getState().token).toBeNull();
    act(() => goBack());
    expect(routes.current().path).toBe('/start');
  });

  it.each(['', '#', '#   '])('without a code (%j) says so and calls nothing', async (hash) => {
    openLink(hash);
    expect(await screen.findByRole('alert')).toHaveTextContent(translate('impersonation.missingCode'));
    expect(api.exchangeImpersonationCode).not.toHaveBeenCalled();
  });
});

describe('the impersonation banner', () => {
  function openWorkspace(user: { id: string; email: string; username: string }, impersonation: boolean) {
    useSessionStore.setState({ token: 't-1', user: normalizeSessionUser(user), impersonation });
    return renderRoutes(
      <>
        <Route path="/app/monitors" element={<ImpersonationBanner />} />
        <Route path="/login" element={<Landing name="login" />} />
      </>,
      ['/app/monitors'],
    );
  }

  it.each([
    [{ id: 'u-7', email: 'ada@quorvel.test', username: 'ada' }, 'ada@quorvel.test'],
    [{ id: 'u-7', email: '', username: 'ada' }, 'ada'],
    [{ id: 'u-7', email: '', username: '' }, 'u-7'],
    [{ id: 'u-7', email: '', username: '<b onclick="x()">ada</b>' }, '<b onclick="x()">ada</b>'],
  ])('names %o as %j, and its exit signs out at once', async (who, shown) => {
    const user = userEvent.setup();
    const routes = openWorkspace(who, true);

    expect(screen.getByRole('status')).toHaveTextContent(translate('impersonation.banner', { email: shown }));
    expect(document.querySelector('b')).toBeNull();
    await user.click(screen.getByRole('button', { name: translate('impersonation.exit') }));

    expect(useSessionStore.getState().token).toBeNull();
    expect(window.localStorage.getItem('quorvel_auth')).toBeNull();
    expect(routes.current().path).toBe('/login');
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('is absent from an ordinary session', () => {
    openWorkspace({ id: 'u-7', email: 'ada@quorvel.test', username: 'ada' }, false);
    expect(screen.queryByRole('status')).toBeNull();
  });
});
