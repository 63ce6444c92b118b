// The settings page as the user sees it, against a small stand-in for the service.
import type { AxiosAdapter, InternalAxiosRequestConfig } from 'axios';
import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { apiClient } from '../../api/apiClient';
import { useClientUpdateStore } from '../../desktop/clientUpdateStore';
import { type FakeShell, installFakeShell, removeFakeShell } from '../../desktop/__tests__/fakeShell';
import { shellModules } from '../../desktop/shellModules';
import { installViewport } from '../../frame/__tests__/fakeViewport';
import { AppTopBarProvider } from '../../frame/appTopBar';
import { changeLocale, i18n } from '../../i18n/i18n';
import { useSessionStore } from '../../session/useSessionStore';
import { deferred } from '../../__tests__/deferred';
import { ProfilePage } from '../ProfilePage';
import { expectBusy } from '../../ui/__tests__/expectBusy';

interface Sent {
  method?: string;
  url?: string;
  body?: Record<string, unknown>;
  authorization?: string;
}

const PROFILE = {
  _id: 'u1',
  email: 'ada@quorvel.test',
  username: 'Ada',
  timeZone: 'Asia/Shanghai',
  locale: 'en',
  officialOnboardingSkipped: false,
};

let sent: Sent[];
type Answer = { status: number; data: unknown };
let routes: Record<string, (body: Record<string, unknown>) => Answer | Promise<Answer>>;
const originalAdapter = apiClient.defaults.adapter;

const adapter: AxiosAdapter = async (config: InternalAxiosRequestConfig) => {
  const body = config.data ? JSON.parse(String(config.data)) : undefined;
  sent.push({ method: config.method, url: config.url, body, authorization: String(config.headers?.Authorization ?? '') });
  const route = routes[`${config.method?.toUpperCase()} ${config.url}`];
  const { status, data } = route ? await route(body) : { status: 404, data: null };
  const envelope = status === 200 ? { code: 200, message: 'ok', data } : { code: status, message: String(data), data: null };
  return { data: JSON.stringify(envelope), status, statusText: '', headers: {}, config };
};

let shell: FakeShell | null = null;

beforeAll(async () => {
  await Promise.all(Object.values(shellModules).map((load) => load()));
});

beforeEach(() => {
  sent = [];
  routes = {
    'GET /users/me': () => ({ status: 200, data: PROFILE }),
    'PUT /users/me/profile': (body) => ({ status: 200, data: { ...PROFILE, ...body } }),
    'POST /users/me/password': () => ({ status: 200, data: { access_token: 'tok-new' } }),
  };
  apiClient.defaults.adapter = adapter;
  installViewport(1280);
  useSessionStore.getState().setSession('tok-old', {
    id: 'u1',
    email: 'ada@quorvel.test',
    username: 'Ada',
    role: 'user',
    timeZone: 'Asia/Shanghai',
    locale: 'en',
  });
  useClientUpdateStore.setState({ checkNonce: 0, busy: false });
});

afterEach(async () => {
  cleanup();
  apiClient.defaults.adapter = originalAdapter;
  if (shell) removeFakeShell();
  shell = null;
  useSessionStore.setState({ token: null, user: null, impersonation: false });
  await changeLocale('en');
  window.localStorage.clear();
});

async function openPage() {
  const view = render(
    <AppTopBarProvider>
      <ProfilePage />
    </AppTopBarProvider>,
  );
  await waitFor(() => expect(screen.getByLabelText('Username')).toHaveValue('Ada'));
  return view;
}

const saveButton = () => screen.getByRole('button', { name: /Save profile|Saving…|プロフィールを保存|프로필 저장/ });

function choose(selectLabel: string, option: string) {
  fireEvent.click(screen.getByLabelText(selectLabel));
  fireEvent.click(screen.getByRole('option', { name: option }));
}

describe('the profile form', () => {
  it('marks edits unsaved until they match the saved values again, spaces aside', async () => {
    await openPage();
    expect(saveButton()).toBeDisabled();
    const name = screen.getByLabelText('Username');
    fireEvent.change(name, { target: { value: 'Ada L.' } });
    expect(screen.getByText('Unsaved')).toBeInTheDocument();
    expect(saveButton()).toBeEnabled();
    fireEvent.change(name, { target: { value: '  Ada ' } });
    expect(screen.queryByText('Unsaved')).toBeNull();
    expect(saveButton()).toBeDisabled();
    fireEvent.change(name, { target: { value: '   ' } });
    expect(saveButton()).toBeDisabled();
  });

  it('saves a language change with the unchanged name and zone, then switches the interface', async () => {
    await openPage();
    choose('Language', '한국어');
    expect(screen.getByText('Unsaved')).toBeInTheDocument();
    fireEvent.click(saveButton());
    await waitFor(() => expect(i18n.language).toBe('ko'));
    expect(sent.find((request) => request.method === 'put')?.body).toEqual({
      username: 'Ada',
      timeZone: 'Asia/Shanghai',
      locale: 'ko',
    });
    expect(document.documentElement.lang).toBe('ko');
    expect(screen.getByRole('status')).toHaveTextContent('프로필이 저장되었습니다');
    expect(saveButton()).toBeDisabled();
    expect(useSessionStore.getState().user?.locale).toBe('ko');
  });

  it.each([
    ['an empty answer', null],
    ['a profile without its id or fields', { locale: 'en' }],
  ])('takes %s as the save it is: what was sent stays saved', async (_name, answer) => {
    routes['PUT /users/me/profile'] = () => ({ status: 200, data: answer });
    await openPage();
    fireEvent.change(screen.getByLabelText('Username'), { target: { value: 'Grace' } });
    fireEvent.click(saveButton());
    expect(await screen.findByText('Profile saved')).toBeInTheDocument();
    expect(screen.getByLabelText('Username')).toHaveValue('Grace');
    expect(saveButton()).toBeDisabled();
    expect(useSessionStore.getState().user).toMatchObject({ username: 'Grace', timeZone: 'Asia/Shanghai', locale: 'en' });
  });

  it.each([
    ['an empty zone', { timeZone: '' }],
    ['a null zone', { timeZone: null }],
    ['no zone', { timeZone: undefined }],
  ])('keeps the zone it sent when the save is answered with %s, and sends it with the next save', async (_name, zone) => {
    routes['PUT /users/me/profile'] = (body) => ({ status: 200, data: { ...PROFILE, ...body, ...zone } });
    await openPage();
    choose('Time zone', 'Asia/Tokyo');
    fireEvent.click(saveButton());
    expect(await screen.findByText('Profile saved')).toBeInTheDocument();
    expect(screen.getByLabelText('Time zone')).toHaveTextContent('Asia/Tokyo');
    expect(screen.queryByText('Unsaved')).toBeNull();
    expect(useSessionStore.getState().user?.timeZone).toBe('Asia/Tokyo');

    fireEvent.change(screen.getByLabelText('Username'), { target: { value: 'Grace' } });
    fireEvent.click(saveButton());
    await waitFor(() => expect(sent.filter((request) => request.method === 'put')).toHaveLength(2));
    expect(sent.at(-1)?.body).toEqual({ username: 'Grace', timeZone: 'Asia/Tokyo', locale: 'en' });
  });

  it('shows the service failure and clears it on the next edit', async () => {
    routes['PUT /users/me/profile'] = () => ({ status: 409, data: 'Username taken' });
    await openPage();
    fireEvent.change(screen.getByLabelText('Username'), { target: { value: 'Grace' } });
    fireEvent.click(saveButton());
    expect(await screen.findByRole('alert')).toHaveTextContent('Username taken');
    expect(useSessionStore.getState().user?.username).toBe('Ada');
    fireEvent.change(screen.getByLabelText('Username'), { target: { value: 'Grace H.' } });
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('keeps saving unavailable while the profile never loaded, and refuses a blank name', async () => {
    routes['GET /users/me'] = () => ({ status: 500, data: 'down' });
    render(
      <AppTopBarProvider>
        <ProfilePage />
      </AppTopBarProvider>,
    );
    await waitFor(() => expect(sent).toHaveLength(1));
    const username = screen.getByLabelText('Username');
    expect(username).toHaveValue('');
    expect(screen.getByText('ada@quorvel.test')).toBeInTheDocument();
    expect(saveButton()).toBeDisabled();
    expect(screen.queryByText('Unsaved')).toBeNull();

    fireEvent.change(username, { target: { value: 'Grace' } });
    expect(saveButton()).toBeDisabled();
    expect(screen.queryByText('Unsaved')).toBeNull();
    // Enter in a field submits the form whatever the button shows.
    fireEvent.submit(username.closest('form')!);
    fireEvent.change(username, { target: { value: '  ' } });
    fireEvent.submit(username.closest('form')!);
    expect(await screen.findByRole('alert')).toHaveTextContent('Username required');
    expect(sent).toHaveLength(1);
  });
});

describe('a profile that lacks fields', () => {
  const FULL = { _id: 'u1', email: 'ada@quorvel.test', username: 'Ada', timeZone: 'Asia/Tokyo', locale: 'en' };
  const without = (...fields: Array<keyof typeof FULL>) =>
    Object.fromEntries(Object.entries(FULL).filter(([field]) => !fields.includes(field as keyof typeof FULL)));

  it.each([
    ['no field at all', {}, 'Europe/Berlin'],
    ['no zone', without('timeZone'), 'Europe/Berlin'],
    ['a null zone', { ...FULL, timeZone: null }, 'Europe/Berlin'],
    ['no language', without('locale'), 'Asia/Tokyo'],
    ['no username', without('username'), 'Asia/Tokyo'],
  ])('with %s loads clean: nothing unsaved, nothing to save', async (_name, answer, zone) => {
    // A session user whose zone and language are not the defaults.
    useSessionStore.getState().patchUser({ timeZone: 'Europe/Berlin', locale: 'ja' });
    routes['GET /users/me'] = () => ({ status: 200, data: answer });
    render(
      <AppTopBarProvider>
        <ProfilePage />
      </AppTopBarProvider>,
    );
    // The identity card shows the zone draft once the profile is in.
    await waitFor(() => expect(screen.queryByText('—')).toBeNull());
    expect(screen.getByLabelText('Time zone')).toHaveTextContent(zone);
    expect(screen.queryByText('Unsaved')).toBeNull();
    expect(saveButton()).toBeDisabled();
    expect(useSessionStore.getState().user?.timeZone).toBe(zone);

    // Enter in a field submits the form whatever the button shows: still nothing is sent.
    fireEvent.submit(screen.getByLabelText('Username').closest('form')!);
    await act(async () => {});
    expect(sent.map((request) => request.method)).toEqual(['get']);
    expect(useSessionStore.getState().user?.timeZone).toBe(zone);
  });
});

describe('the password form', () => {
  it('takes a returned token for the next request and empties the fields', async () => {
    await openPage();
    fireEvent.change(screen.getByLabelText('Current password'), { target: { value: 'old-secret' } });
    fireEvent.change(screen.getByLabelText('New password'), { target: { value: 'new-secret' } });
    fireEvent.click(screen.getByRole('button', { name: 'Update password' }));
    expect(await screen.findByText('Password updated')).toBeInTheDocument();
    expect(sent.at(-1)).toMatchObject({ body: { oldPassword: 'old-secret', newPassword: 'new-secret' }, authorization: 'Bearer tok-old' });
    expect(screen.getByLabelText('Current password')).toHaveValue('');

    fireEvent.change(screen.getByLabelText('Username'), { target: { value: 'Grace' } });
    fireEvent.click(saveButton());
    await screen.findByText('Profile saved');
    expect(sent.at(-1)).toMatchObject({ method: 'put', authorization: 'Bearer tok-new' });
  });

  it('keeps the token when the answer has none, and the typed text on failure', async () => {
    routes['POST /users/me/password'] = () => ({ status: 200, data: {} });
    await openPage();
    fireEvent.change(screen.getByLabelText('Current password'), { target: { value: 'a' } });
    fireEvent.change(screen.getByLabelText('New password'), { target: { value: 'b' } });
    fireEvent.click(screen.getByRole('button', { name: 'Update password' }));
    await screen.findByText('Password updated');
    expect(useSessionStore.getState().token).toBe('tok-old');

    routes['POST /users/me/password'] = () => ({ status: 400, data: 'Wrong password' });
    fireEvent.change(screen.getByLabelText('Current password'), { target: { value: 'c' } });
    fireEvent.change(screen.getByLabelText('New password'), { target: { value: 'd' } });
    fireEvent.click(screen.getByRole('button', { name: 'Update password' }));
    expect(await screen.findByRole('alert')).toHaveTextContent('Wrong password');
    expect(screen.getByLabelText('Current password')).toHaveValue('c');
  });

  it('is absent while impersonating', async () => {
    useSessionStore.setState({ impersonation: true });
    await openPage();
    expect(screen.queryByLabelText('Current password')).toBeNull();
    expect(screen.getByLabelText('Username')).toBeInTheDocument();
  });
});

describe('answers that arrive after the page was left', () => {
  const GRACE = { id: 'u2', email: 'grace@quorvel.test', username: 'Grace', role: 'user', timeZone: 'America/Chicago', locale: 'en' };
  const submitProfile = () => {
    fireEvent.change(screen.getByLabelText('Username'), { target: { value: 'Ada L.' } });
    choose('Time zone', 'Asia/Tokyo');
    fireEvent.click(saveButton());
  };
  const submitPassword = () => {
    fireEvent.change(screen.getByLabelText('Current password'), { target: { value: 'old-secret' } });
    fireEvent.change(screen.getByLabelText('New password'), { target: { value: 'new-secret' } });
    fireEvent.click(screen.getByRole('button', { name: 'Update password' }));
  };

  it.each([
    ['a profile save', 'PUT /users/me/profile', submitProfile],
    ['a password change', 'POST /users/me/password', submitPassword],
  ])("%s answered once another account signed in leaves that account's session alone", async (_, route, submit) => {
    const held = deferred<Answer>();
    const answer = routes[route];
    routes[route] = (body) => held.promise.then(() => answer(body));
    const view = await openPage();
    submit();
    await waitFor(() => expect(sent.at(-1)?.url).toBe(route.split(' ')[1]));

    // Signed out from the page, then another account signed in.
    view.unmount();
    await useSessionStore.getState().clear();
    useSessionStore.getState().setSession('tok-grace', GRACE);
    await act(async () => held.resolve({ status: 200, data: null }));

    expect(useSessionStore.getState()).toMatchObject({ token: 'tok-grace', user: GRACE });
    expect(JSON.parse(window.localStorage.getItem('quorvel_auth') ?? 'null')).toMatchObject({ token: 'tok-grace', user: GRACE });
    expect(i18n.language).toBe('en');
  });

  it("a profile save answered after the user went elsewhere still reaches the user's session", async () => {
    const held = deferred<Answer>();
    const answer = routes['PUT /users/me/profile'];
    routes['PUT /users/me/profile'] = (body) => held.promise.then(() => answer(body));
    const view = await openPage();
    submitProfile();
    await waitFor(() => expect(sent.at(-1)?.method).toBe('put'));
    view.unmount();
    await act(async () => held.resolve({ status: 200, data: null }));
    expect(useSessionStore.getState().user).toMatchObject({ id: 'u1', username: 'Ada L.', timeZone: 'Asia/Tokyo' });
  });
});

function desktopRows() {
  const section = screen.getByRole('region', { name: 'Desktop' });
  return within(section);
}

describe('desktop preferences', () => {
  it.each([
    ['a browser, desktop layout', false, 1280, ['Restore workspace on launch', 'Open command palette']],
    ['a browser, narrow', false, 700, ['Restore workspace on launch']],
    ['the shell', true, 1280, ['Restore workspace on launch', 'Launch at login', 'Check for updates', 'Open command palette']],
  ])('in %s: the rows that apply', async (_, inShell, width, titles) => {
    if (inShell) shell = installFakeShell();
    installViewport(width);
    await openPage();
    const shown = ['Restore workspace on launch', 'Launch at login', 'Check for updates', 'Open command palette'].filter(
      (title) => desktopRows().queryAllByText(title).length > 0,
    );
    expect(shown).toEqual(titles);
  });

  it('launch at login shows on and disabled until read, and rolls back a failed change', async () => {
    shell = installFakeShell();
    let answer!: (value: unknown) => void;
    shell.answer('plugin:store|get', () => new Promise((resolve) => (answer = resolve)));
    await openPage();
    const toggle = screen.getByRole('switch', { name: 'Launch at login' });
    expect(toggle).toBeChecked();
    expect(toggle).toBeDisabled();
    await act(async () => answer([false, true]));
    await waitFor(() => expect(toggle).toBeEnabled());
    expect(toggle).not.toBeChecked();

    shell.fail('plugin:autostart|enable');
    fireEvent.click(toggle);
    await waitFor(() => expect(desktopRows().getByText(/Could not update launch at login setting/)).toBeInTheDocument());
    expect(toggle).not.toBeChecked();
  });

  it('launch at login is busy while its change is on its way, and keeps the keyboard', async () => {
    shell = installFakeShell();
    const held = deferred<unknown>();
    shell.answer('plugin:autostart|disable', () => held.promise);
    await openPage();
    const toggle = screen.getByRole('switch', { name: 'Launch at login' });
    await waitFor(() => expect(toggle).toBeEnabled());
    toggle.focus();
    fireEvent.click(toggle);
    await waitFor(() => expect(shell!.callsOf('plugin:autostart|disable')).toHaveLength(1));
    expectBusy(toggle);
    expect(toggle).toHaveFocus();
    expect(toggle).not.toBeChecked();
    fireEvent.click(toggle);
    expect(toggle).not.toBeChecked();

    await act(async () => held.resolve(null));
    await waitFor(() => expect(toggle).not.toHaveAttribute('aria-busy'));
    expect(toggle).toHaveFocus();
    expect(toggle).not.toBeChecked();
    expect(shell.callsOf('plugin:autostart|disable')).toHaveLength(1);
  });

  it('the update button asks the dialog for a check and waits while it runs', async () => {
    shell = installFakeShell();
    await openPage();
    fireEvent.click(screen.getByRole('button', { name: 'Check for updates' }));
    expect(useClientUpdateStore.getState().checkNonce).toBe(1);
    act(() => useClientUpdateStore.getState().setBusy(true));
    expectBusy(screen.getByRole('button', { name: 'Checking…' }));
  });

  it('the restore switch follows the workspace setting', async () => {
    await openPage();
    const toggle = screen.getByRole('switch', { name: 'Restore workspace on launch' });
    const before = toggle.getAttribute('aria-checked') === 'true';
    fireEvent.click(toggle);
    expect(toggle).toHaveAttribute('aria-checked', String(!before));
  });
});
