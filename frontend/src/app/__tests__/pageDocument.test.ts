import { readFileSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { JSDOM } from 'jsdom';
import { describe, expect, it } from 'vitest';

// The shipped document, parsed and run as the window parses it: the inline pre-paint script runs
// while the head is read, before the module script (which jsdom does not load).
const frontendDir = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');
const documentHtml = readFileSync(resolve(frontendDir, 'index.html'), 'utf8');

type Storage = { stored?: string; throws?: boolean };

function openDocument(storage: Storage, systemDark: boolean) {
  const dom = new JSDOM(documentHtml, {
    url: 'http://127.0.0.1:8787/',
    runScripts: 'dangerously',
    beforeParse(window) {
      // Only the exact query the script is meant to ask answers "dark".
      window.matchMedia = (query: string) =>
        ({ matches: systemDark && query === '(prefers-color-scheme: dark)', media: query }) as MediaQueryList;
      if (storage.throws) {
        Object.defineProperty(window, 'localStorage', {
          configurable: true,
          get() {
            throw new DOMException('storage is disabled', 'SecurityError');
          },
        });
      } else {
        window.localStorage.clear();
        if (storage.stored !== undefined) {
          window.localStorage.setItem('quorvel_theme_preference', storage.stored);
        }
      }
    },
  });
  const { document } = dom.window;
  return {
    dataTheme: document.documentElement.getAttribute('data-theme'),
    colorScheme: document.documentElement.style.colorScheme,
    themeColor: document.querySelector('meta[name="theme-color"]')?.getAttribute('content'),
  };
}

describe('pre-paint theme script', () => {
  const dark = { dataTheme: 'dark', colorScheme: 'dark', themeColor: '#1a120e' };
  const light = { dataTheme: 'light', colorScheme: 'light', themeColor: '#bdbab3' };
  const untouched = { dataTheme: null, colorScheme: '', themeColor: '#bdbab3' };

  it.each([
    { name: 'stored dark', storage: { stored: 'dark' }, systemDark: false, expected: dark },
    { name: 'stored light on a dark system', storage: { stored: 'light' }, systemDark: true, expected: light },
    { name: 'system, dark system', storage: { stored: 'system' }, systemDark: true, expected: dark },
    { name: 'system, light system', storage: { stored: 'system' }, systemDark: false, expected: light },
    { name: 'missing key on a dark system', storage: {}, systemDark: true, expected: light },
    { name: 'unknown value on a dark system', storage: { stored: 'Dark' }, systemDark: true, expected: light },
    { name: 'local storage throws', storage: { throws: true }, systemDark: true, expected: untouched },
  ])('$name', ({ storage, systemDark, expected }) => {
    expect(openDocument(storage, systemDark)).toEqual(expected);
  });

  it('runs before any resource of the head is requested, and the body holds only the mount point', () => {
    const { document } = new JSDOM(documentHtml).window;
    const head = [...document.head.children];
    const prePaint = head.findIndex(
      (el) => el.tagName === 'SCRIPT' && !el.hasAttribute('src') && !el.hasAttribute('type'),
    );
    const firstResource = head.findIndex((el) => el.tagName === 'LINK' || el.hasAttribute('src'));
    expect(prePaint).toBeGreaterThan(-1);
    expect(prePaint).toBeLessThan(firstResource);

    expect(document.body.className).toBe('bg-vel-bg text-vel-text');
    expect([...document.body.children].map((el) => `${el.tagName}#${el.id}`)).toEqual(['DIV#root']);
  });
});

describe('web fonts', () => {
  function openWith(online: boolean) {
    const dom = new JSDOM(documentHtml, {
      url: 'http://127.0.0.1:8787/',
      runScripts: 'dangerously',
      beforeParse(window) {
        Object.defineProperty(window.navigator, 'onLine', { configurable: true, get: () => online });
      },
    });
    const { document } = dom.window;
    const fonts = document.querySelector<HTMLLinkElement>('link[rel="stylesheet"][href^="https://fonts.googleapis.com/css2?"]')!;
    const preconnects = [...document.querySelectorAll<HTMLLinkElement>('link[rel="preconnect"]')].map((link) => ({
      href: link.href,
      crossOrigin: link.crossOrigin,
      beforeFonts: Boolean(link.compareDocumentPosition(fonts) & dom.window.Node.DOCUMENT_POSITION_FOLLOWING),
    }));
    return { dom, fonts, preconnects };
  }

  it('links the style sheet without holding the first paint and applies it once it has loaded', () => {
    const { dom, fonts } = openWith(true);
    expect(fonts.href).toContain('family=Noto+Sans+SC:wght@400;500;700&family=Noto+Serif+SC:wght@400;500;600;700&display=swap');
    // A style sheet for another medium does not block rendering.
    expect(fonts.media).toBe('print');
    fonts.dispatchEvent(new dom.window.Event('load'));
    expect(fonts.media).toBe('all');
  });

  it.each([
    [true, [
      { href: 'https://fonts.googleapis.com/', crossOrigin: null, beforeFonts: true },
      { href: 'https://fonts.gstatic.com/', crossOrigin: 'anonymous', beforeFonts: true },
    ]],
    [false, []],
  ])('online %s: opens early connections to the font hosts %j', (online, expected) => {
    expect(openWith(online).preconnects).toEqual(expected);
  });
});
