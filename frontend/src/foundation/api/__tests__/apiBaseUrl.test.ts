import { afterEach, describe, expect, it } from 'vitest';
import { getApiOrigin, resolveApiBaseUrl, SHELL_DEFAULT_API_BASE_URL } from '../apiBaseUrl';

describe('API base address', () => {
  it.each([
    ['https://svc.example.com/api/', false, 'https://svc.example.com/api'],
    ['HTTP://127.0.0.1:8787/api', true, 'HTTP://127.0.0.1:8787/api'],
    ['/api', true, SHELL_DEFAULT_API_BASE_URL],
    ['/api/', false, '/api'],
    ['', false, '/api'],
    ['//svc.example.com/api', false, '//svc.example.com/api'],
  ])('%j (in the shell: %s) resolves to %j', (configured, inShell, expected) => {
    expect(resolveApiBaseUrl(configured, inShell)).toBe(expected);
  });

  it.each([
    ['https://svc.example.com:8443/api', 'https://svc.example.com:8443'],
    ['/api', window.location.origin],
  ])('the origin of %j is %j', (base, origin) => {
    expect(getApiOrigin(base)).toBe(origin);
  });

  describe('given by the shell', () => {
    const scope = window as { __QUORVEL_API_BASE__?: unknown };
    afterEach(() => delete scope.__QUORVEL_API_BASE__);

    it.each([
      ['http://127.0.0.1:41234/api/', true, 'http://127.0.0.1:41234/api'],
      ['http://127.0.0.1:41234/api', false, 'https://svc.example.com/api'],
      ['javascript:alert(1)', true, 'https://svc.example.com/api'],
      [41234, true, 'https://svc.example.com/api'],
    ])('%j (in the shell: %s) makes %j', (given, inShell, expected) => {
      scope.__QUORVEL_API_BASE__ = given;
      expect(resolveApiBaseUrl('https://svc.example.com/api', inShell)).toBe(expected);
    });
  });
});
