import { createServer, type IncomingMessage, type Server, type ServerResponse } from 'node:http';
import type { AddressInfo } from 'node:net';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { changeLocale } from '../../i18n/i18n';
import { flushSessionMirror } from '../../session/sessionMirror';
import { useSessionStore } from '../../session/useSessionStore';
import { getBrowserTimeZone } from '../../time/timeZone';
import { apiClient } from '../apiClient';
import { ApiError } from '../apiEnvelope';
import { handleUnauthorized, pageNavigation, UNAUTHORIZED_MIRROR_WAIT_MS } from '../unauthorized';

const shell = vi.hoisted(() => ({
  inside: false,
  remove: (_key: string): Promise<boolean> => Promise.resolve(true),
}));

vi.mock('../../desktop/desktopBridge', () => ({
  isDesktopShell: () => shell.inside,
  desktopBridge: {
    secureStorageGet: async () => null,
    secureStorageSet: async () => true,
    secureStorageRemove: (key: string) => shell.remove(key),
  },
}));

interface Canned {
  status: number;
  body: string;
  type?: string;
}

const HTML_PAGE = '\n  <!DOCTYPE html><html><body>Bad Gateway</body></html>';

// What the stand-in answers, by the last segment of the path.
const CANNED: Record<string, Canned> = {
  count: { status: 200, body: '{"code":200,"message":"ok","data":{"count":3}}' },
  noData: { status: 200, body: '{"code":200,"message":"ok"}' },
  nullData: { status: 200, body: '{"code":200,"data":null}' },
  bare: { status: 200, body: '[1,2]' },
  empty204: { status: 204, body: '' },
  code4001: { status: 200, body: '{"code":4001,"message":"Monitor limit reached"}' },
  textCode: { status: 200, body: '{"code":"200","data":{"count":3}}' },
  codeZero: { status: 409, body: '{"code":0,"message":"Taken"}' },
  messageList: { status: 400, body: '{"message":["email must be an email","password too short"]}' },
  nestedMessage: { status: 429, body: '{"message":{"message":"Slow down"}}' },
  noMessage: { status: 500, body: '{"error":"boom"}' },
  html502: { status: 502, body: HTML_PAGE, type: 'text/html' },
  html200: { status: 200, body: HTML_PAGE, type: 'text/html' },
  plainText: { status: 503, body: 'upstream unavailable', type: 'text/plain' },
  emptyError: { status: 500, body: '' },
  unauthorized: { status: 401, body: '{"code":401,"message":"Unauthorized"}' },
};

let server: Server;
let baseUrl: string;
let held: { release: () => void; arrived: boolean } | null = null;

function answer(req: IncomingMessage, res: ServerResponse): void {
  res.setHeader('Access-Control-Allow-Origin', '*');
  if (req.method === 'OPTIONS') {
    res.setHeader('Access-Control-Allow-Methods', 'GET,POST,PUT,PATCH,DELETE');
    res.setHeader('Access-Control-Allow-Headers', req.headers['access-control-request-headers'] ?? '*');
    res.writeHead(204).end();
    return;
  }
  const name = (req.url ?? '').split('?')[0].split('/').pop() ?? '';
  if (name === 'echo') {
    res.writeHead(200, { 'Content-Type': 'application/json' });
    res.end(JSON.stringify({ code: 200, data: { method: req.method, headers: req.headers } }));
    return;
  }
  if (name === 'held401') {
    // Answers only when the test says so, to let the session change while the request is out.
    const gate = held!;
    gate.arrived = true;
    gate.release = () => res.writeHead(401, { 'Content-Type': 'application/json' }).end('{"message":"expired"}');
    return;
  }
  const canned = CANNED[name];
  if (!canned) {
    res.writeHead(404).end();
    return;
  }
  res.writeHead(canned.status, { 'Content-Type': canned.type ?? 'application/json' });
  res.end(canned.body);
}

const USER = { id: 'u1', email: 'ada@example.com', username: 'Ada', role: 'user', timeZone: 'Asia/Tokyo', locale: 'en' };

beforeAll(async () => {
  server = createServer(answer);
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  baseUrl = `http://127.0.0.1:${(server.address() as AddressInfo).port}/api`;
  apiClient.defaults.baseURL = baseUrl;
});

afterAll(async () => {
  await new Promise<void>((resolve) => server.close(() => resolve()));
});

let replace: ReturnType<typeof vi.spyOn>;

beforeEach(() => {
  localStorage.clear();
  shell.inside = false;
  shell.remove = () => Promise.resolve(true);
  useSessionStore.setState({ token: null, user: null, impersonation: false });
  window.history.replaceState(null, '', '/app/home');
  replace = vi.spyOn(pageNavigation, 'replace').mockImplementation(() => undefined);
});

afterEach(async () => {
  vi.useRealTimers();
  vi.restoreAllMocks();
  await flushSessionMirror();
});

async function failure(path: string): Promise<ApiError> {
  const error = await apiClient.get(path).then(
    () => null,
    (reason: unknown) => reason,
  );
  expect(error).toBeInstanceOf(ApiError);
  return error as ApiError;
}

describe('response envelope', () => {
  it.each([
    ['count', { count: 3 }],
    ['noData', { code: 200, message: 'ok' }],
    ['nullData', null],
    ['bare', [1, 2]],
    ['empty204', null],
  ])('%s resolves with its payload', async (path, payload) => {
    const response = await apiClient.get(`/${path}`);
    expect(response.data).toEqual(payload);
  });

  it.each([
    ['code4001', 'Monitor limit reached', 4001],
    ['textCode', 'Request failed', 200],
    ['codeZero', 'Taken', 409],
    ['messageList', 'email must be an email；password too short', 400],
    ['nestedMessage', 'Slow down', 429],
    ['noMessage', 'Request failed', 500],
    ['html502', 'Could not reach the API server. Check your network or API URL settings.', 502],
    ['html200', 'Could not reach the API server. Check your network or API URL settings.', 200],
    ['plainText', 'upstream unavailable', 503],
    ['emptyError', '', 500],
  ])('%s fails with its message and status', async (path, message, status) => {
    const error = await failure(`/${path}`);
    expect({ message: error.message, status: error.status }).toEqual({ message, status });
  });

  it('fails with status 0 and the transport text when nothing answers', async () => {
    const closed = createServer();
    await new Promise<void>((resolve) => closed.listen(0, '127.0.0.1', resolve));
    const port = (closed.address() as AddressInfo).port;
    await new Promise<void>((resolve) => closed.close(() => resolve()));

    const error = await failure(`http://127.0.0.1:${port}/api/count`);
    expect({ message: error.message, status: error.status }).toEqual({ message: 'Network Error', status: 0 });
  });

  it('uses the localised fallback texts of the current language', async () => {
    await changeLocale('zh-CN');
    try {
      expect((await failure('/html502')).message).toBe('无法连接 API 服务器，请检查网络或 API 地址配置');
      expect((await failure('/noMessage')).message).toBe('请求失败');
    } finally {
      await changeLocale('en');
    }
  });
});

describe('request headers', () => {
  async function echo(send: () => Promise<{ data: unknown }>) {
    const { data } = (await send()) as { data: { headers: Record<string, string | undefined> } };
    return data.headers;
  }

  it('are read when each request is sent', async () => {
    await changeLocale('ja');
    const before = await echo(() => apiClient.get('/echo'));
    expect(before.authorization).toBeUndefined();
    expect(before['accept-language']).toBe('ja');
    expect(before['x-lang']).toBe('ja');
    expect(before['x-time-zone']).toBe(getBrowserTimeZone());
    expect(before.accept).toBe('application/json');
    expect(before['content-type']).toBeUndefined();

    useSessionStore.getState().setSession('tok-1', USER);
    await changeLocale('ko');
    const after = await echo(() => apiClient.post('/echo', { name: 'x' }));
    expect(after.authorization).toBe('Bearer tok-1');
    expect(after['accept-language']).toBe('ko');
    expect(after['x-lang']).toBe('ko');
    expect(after['content-type']).toBe('application/json');

    await useSessionStore.getState().clear();
    await changeLocale('en');
    const signedOut = await echo(() => apiClient.get('/echo'));
    expect(signedOut.authorization).toBeUndefined();
    expect(signedOut['x-lang']).toBe('en');
  });

  it('leave the content type of form data to the platform', async () => {
    const form = new FormData();
    form.append('file', 'x');
    const headers = await echo(() => apiClient.post('/echo', form));
    expect(headers['content-type']).toMatch(/^multipart\/form-data/);
  });
});

describe('a 401 answer', () => {
  it('ends the session and reloads the sign-in page with the way back', async () => {
    useSessionStore.getState().setSession('tok-1', USER);
    window.history.replaceState(null, '', '/app/monitors?monitor=m 1');

    const error = await failure('/unauthorized');

    expect(error.status).toBe(401);
    expect(useSessionStore.getState()).toMatchObject({ token: null, user: null, impersonation: false });
    expect(localStorage.getItem('quorvel_auth')).toBeNull();
    await vi.waitFor(() =>
      expect(replace).toHaveBeenCalledWith('/login?from=%2Fapp%2Fmonitors%3Fmonitor%3Dm%25201'),
    );
  });

  it.each(['/login', '/register', '/impersonate?code=x'])('on %s clears the session and stays', async (path) => {
    useSessionStore.getState().setSession('tok-1', USER);
    window.history.replaceState(null, '', path);

    expect((await failure('/unauthorized')).status).toBe(401);

    expect(useSessionStore.getState().token).toBeNull();
    await flushSessionMirror();
    expect(replace).not.toHaveBeenCalled();
  });

  it('to a request sent with an older token leaves the newer session alone', async () => {
    useSessionStore.getState().setSession('tok-old', USER);
    held = { arrived: false, release: () => undefined };
    const pending = apiClient.get('/held401').catch((reason: unknown) => reason);
    await vi.waitFor(() => expect(held?.arrived).toBe(true));

    useSessionStore.getState().setSession('tok-new', { ...USER, id: 'u2' });
    held.release();
    const error = (await pending) as ApiError;

    expect(error.status).toBe(401);
    expect(useSessionStore.getState().token).toBe('tok-new');
    expect(JSON.parse(localStorage.getItem('quorvel_auth') ?? 'null')).toMatchObject({ token: 'tok-new' });
    await flushSessionMirror();
    expect(replace).not.toHaveBeenCalled();
  });

  it('in the shell reloads only after the store file dropped the session', async () => {
    shell.inside = true;
    let finishRemoval: (done: boolean) => void = () => undefined;
    const remove = vi.fn(() => new Promise<boolean>((resolve) => (finishRemoval = resolve)));
    shell.remove = remove;
    useSessionStore.getState().setSession('tok-1', USER);

    await failure('/unauthorized');
    await vi.waitFor(() => expect(remove).toHaveBeenCalledWith('quorvel_auth'));
    expect(replace).not.toHaveBeenCalled();

    finishRemoval(true);
    await vi.waitFor(() => expect(replace).toHaveBeenCalledWith('/login?from=%2Fapp%2Fhome'));
  });

  it('in the shell reloads anyway when the store file does not answer in time', async () => {
    vi.useFakeTimers();
    shell.inside = true;
    shell.remove = () => new Promise<boolean>((resolve) => setTimeout(() => resolve(true), 10 * UNAUTHORIZED_MIRROR_WAIT_MS));
    useSessionStore.getState().setSession('tok-1', USER);

    const handled = handleUnauthorized('tok-1');
    await vi.advanceTimersByTimeAsync(UNAUTHORIZED_MIRROR_WAIT_MS - 1);
    expect(replace).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    await handled;
    expect(replace).toHaveBeenCalledWith('/login?from=%2Fapp%2Fhome');

    await vi.advanceTimersByTimeAsync(10 * UNAUTHORIZED_MIRROR_WAIT_MS);
  });
});
