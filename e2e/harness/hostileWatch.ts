// Watches a page that shows the stand-in's hostile seed: whether any service text ran as script,
// became an element or an attribute, pushed the page sideways, left a console error or opened
// something other than an http(s) address.
import type { Page } from 'playwright-core';

/** What one look at the page found. */
export interface HostileFindings {
  /** Calls of the page-global trap that every script in the corpus makes. */
  scriptsRun: string[];
  /** Elements or attributes that came from service text (seen at any time, not only now). */
  injected: string[];
  /** How far the page, or its main pane, scrolls sideways beyond its width, in pixels (0 when it does not). */
  overflow: number;
  /** Addresses the page asked the browser to open in a new window. */
  opened: string[];
  /** Boxes holding service text that lets it run out of them (neither wrapped nor clipped). */
  spills: string[];
  /** Corpus entries (by name) whose text the page shows now. */
  shown: string[];
  /** Elements whose own text holds a corpus entry now. */
  shownElements: number;
}

/** A piece of each corpus entry that its text shows when drawn as text. */
export const CORPUS_MARKS: ReadonlyArray<readonly [name: string, mark: string]> = [
  ['img-onerror', '<img src=x onerror="__hostileTrap'],
  ['script', '<script>__hostileTrap'],
  ['textarea-close', '</textarea><hostile-mark'],
  ['attribute-double', '" onmouseover="__hostileTrap'],
  ['attribute-single', "' autofocus onfocus="],
  ['svg-onload', '<svg onload="__hostileTrap'],
  ['i18n-tokens', '{{role}} $t(common.save)'],
  ['dictionary-key', 'common.save'],
  ['bold-markup', 'and a lone ** in the middle'],
  ['bad-citations', '[[not-a-citation]]'],
  ['long-word', 'W'.repeat(64)],
  ['many-lines', 'line 1999'],
  ['bidi', '\u202Eexe.txt'],
  ['joiners', 'a\u200Db\u200Cc'],
  ['combining', `Z${'\u0301'.repeat(10)}`],
  ['emoji', '\u{1F44D}\u{1F3FD}'],
  ['mixed-scripts', '澄衡监测 テスト'],
  ['lone-surrogate', 'before \ud800 after'],
  ['javascript-text', "javascript:__hostileTrap('text')"],
  ['email', "onmouseover=__hostiletrap('email')"],
];

// Runs in the page before its own scripts: the trap, the record of window.open and an observer
// that keeps every element or attribute the corpus could have made, even one removed again.
function pageSide() {
  const w = window as unknown as Record<string, unknown>;
  const runs: string[] = [];
  const injected: string[] = [];
  const opened: string[] = [];
  w.__hostileRuns = runs;
  w.__hostileInjected = injected;
  w.__hostileOpened = opened;
  w.__hostileTrap = (tag: unknown) => runs.push(String(tag));
  w.__hostiletrap = w.__hostileTrap;
  window.open = ((url?: string | URL) => {
    opened.push(String(url ?? ''));
    return null;
  }) as typeof window.open;

  const foreignTags = new Set(['HOSTILE-MARK', 'IFRAME', 'OBJECT', 'EMBED', 'B', 'FRAME', 'BASE', 'META']);
  const unsafeUrl = /^\s*(javascript:|vbscript:|data:text\/html|file:|quorvel:)/i;
  const urlAttributes = new Set(['href', 'src', 'action', 'formaction', 'xlink:href', 'poster', 'srcset']);
  const describe = (el: Element, why: string) => `${el.tagName.toLowerCase()} ${why}`;
  const check = (el: Element) => {
    if (foreignTags.has(el.tagName.toUpperCase()) && !el.closest('head')) injected.push(describe(el, 'element'));
    if (el.tagName === 'SCRIPT' && (el.textContent ?? '').includes('__hostile')) injected.push(describe(el, 'script'));
    for (const attribute of Array.from(el.attributes)) {
      const name = attribute.name.toLowerCase();
      if (name.startsWith('on') || name === 'data-hostile' || name === 'srcdoc') injected.push(describe(el, `[${name}]`));
      else if (urlAttributes.has(name) && unsafeUrl.test(attribute.value)) injected.push(describe(el, `[${name}=${attribute.value.slice(0, 40)}]`));
    }
  };
  const scan = (root: Element) => {
    check(root);
    for (const el of Array.from(root.querySelectorAll('*'))) check(el);
  };
  const observer = new MutationObserver((records) => {
    for (const record of records) {
      if (record.type === 'attributes' && record.target instanceof Element) check(record.target);
      for (const node of Array.from(record.addedNodes)) if (node instanceof Element) scan(node);
    }
  });
  const start = () => {
    scan(document.documentElement);
    observer.observe(document.documentElement, { subtree: true, childList: true, attributes: true });
  };
  if (document.documentElement) start();
  else document.addEventListener('DOMContentLoaded', start, { once: true });
}

/** Installs the page side on a new page and collects console errors and new windows. */
export async function watchHostile(page: Page): Promise<{ consoleErrors: string[]; popups: string[] }> {
  const consoleErrors: string[] = [];
  const popups: string[] = [];
  // The test runner names functions through a helper of its own, which the page lacks.
  await page.addInitScript({ content: `var __name = (f) => f; (${pageSide.toString()})();` });
  page.on('console', (message) => {
    if (message.type() !== 'error') return;
    // The harness aborts every request that would leave the machine (avatars on a web host);
    // the browser reports each abort as an error of its own, which is no fault of the page.
    if (message.text().includes('net::ERR_INTERNET_DISCONNECTED')) return;
    consoleErrors.push(message.text().slice(0, 300));
  });
  page.context().on('page', (opened) => popups.push(opened.url()));
  return { consoleErrors, popups };
}

/** One look at the page. */
export async function inspectHostile(page: Page): Promise<HostileFindings> {
  return page.evaluate((marks) => {
    const w = window as unknown as Record<string, string[]>;
    const root = document.scrollingElement ?? document.documentElement;
    const shown = new Set<string>();
    let shownElements = 0;
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    const counted = new Set<Element>();
    const markedNodes: Text[] = [];
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const text = node.nodeValue ?? '';
      const hits = marks.filter(([, mark]) => text.includes(mark));
      if (hits.length === 0) continue;
      markedNodes.push(node as Text);
      for (const [name] of hits) shown.add(name);
      const parent = node.parentElement;
      if (parent && !counted.has(parent)) {
        counted.add(parent);
        shownElements += 1;
      }
    }
    // Service text spills when it runs past the edge of a box around it before any box clips it.
    const spills = new Set<string>();
    for (const node of markedNodes) {
      const range = document.createRange();
      range.selectNodeContents(node);
      const text = range.getBoundingClientRect();
      for (let el = node.parentElement; el && el !== document.body; el = el.parentElement) {
        const style = getComputedStyle(el);
        // A box that clips (an ellipsis, a clamp) keeps the text inside; so does a box that
        // scrolls sideways on purpose, such as a row of chips. The page's main pane must not.
        if (style.overflowX !== 'visible' && el.tagName !== 'MAIN') break;
        if (style.display !== 'inline' && style.display !== 'contents') {
          const box = el.getBoundingClientRect();
          const past = Math.max(text.right - box.right, box.left - text.left);
          if (past > 1) {
            const what = (node.nodeValue ?? '').slice(0, 24);
            spills.add(`${el.tagName.toLowerCase()}.${el.getAttribute('data-testid') ?? el.className.toString().slice(0, 60)} by ${Math.round(past)}px: ${what}`);
            break;
          }
        }
        if (style.overflowX !== 'visible') break;
      }
    }
    return {
      spills: [...spills],
      scriptsRun: [...w.__hostileRuns],
      injected: [...new Set(w.__hostileInjected)],
      overflow: Math.max(0, ...[root, ...Array.from(document.querySelectorAll('main'))].map((el) => el.scrollWidth - el.clientWidth)),
      opened: [...w.__hostileOpened],
      shown: [...shown],
      shownElements,
    };
  }, CORPUS_MARKS);
}
