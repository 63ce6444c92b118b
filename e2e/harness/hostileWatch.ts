// Watches a page that shows the stand-in's hostile seed: whether any service text ran as script,
// became an element or an attribute, pushed the page or a scrolling panel sideways, broke the page's
// own words, left a console error or opened something other than an http(s) address.
import type { Page } from 'playwright-core';

/** What one look at the page found. */
export interface HostileFindings {
  /** Calls of the page-global trap that every script in the corpus makes. */
  scriptsRun: string[];
  /** Elements or attributes that came from service text (seen at any time, not only now). */
  injected: string[];
  /** How far the page, its main pane or any other scrolling panel scrolls sideways beyond its width, in pixels (0 when none does). */
  overflow: number;
  /** The panels that scroll sideways, each with how far. */
  overflowing: string[];
  /** Addresses the page asked the browser to open in a new window. */
  opened: string[];
  /** Boxes holding service text that lets it run out of them (neither wrapped nor clipped). */
  spills: string[];
  /** Words of the page's own texts (labels, numbers, times) that service text beside them squeezed onto two lines. */
  brokenWords: string[];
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
    // Whatever scrolls (the page, its main pane, a list, a drawer's body, a dialog) scrolls only
    // downwards: service text never makes it scroll sideways. A flex row that does not wrap and
    // scrolls sideways on purpose (a strip of tabs or filters) is no such panel.
    const panels = [root, ...Array.from(document.body.querySelectorAll('*'))].filter((el) => {
      if (el === root || el.tagName === 'MAIN') return true;
      const style = getComputedStyle(el);
      if (style.overflowX !== 'auto' && style.overflowX !== 'scroll') return false;
      return !(style.display.endsWith('flex') && style.flexDirection.startsWith('row') && style.flexWrap === 'nowrap');
    });
    const overflowing: string[] = [];
    let overflow = 0;
    for (const el of panels) {
      const past = el.scrollWidth - el.clientWidth;
      if (past <= 0) continue;
      overflow = Math.max(overflow, past);
      overflowing.push(`${el.tagName.toLowerCase()}.${el.getAttribute('data-testid') ?? el.className.toString().slice(0, 60)} by ${past}px`);
    }
    // Text breaks anywhere when a word does not fit; the page's own words (labels, numbers, times)
    // keep whole however long the service text beside them.
    const brokenWords = new Set<string>();
    const words = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let node = words.nextNode(); node; node = words.nextNode()) {
      const value = node.nodeValue ?? '';
      const el = node.parentElement;
      if (!el || !el.checkVisibility() || marks.some(([, mark]) => value.includes(mark))) continue;
      for (const m of value.matchAll(/[A-Za-z0-9][A-Za-z0-9:%'’]+/g)) {
        const r = document.createRange();
        r.setStart(node, m.index);
        r.setEnd(node, m.index + m[0].length);
        const bottoms = new Set(Array.from(r.getClientRects()).filter((x) => x.width > 0).map((x) => Math.round(x.bottom)));
        if (bottoms.size > 1) brokenWords.add(`${m[0]} in ${el.tagName.toLowerCase()}.${el.getAttribute('data-testid') ?? String(el.className).slice(0, 60)}`);
      }
    }
    return {
      brokenWords: [...brokenWords],
      spills: [...spills],
      scriptsRun: [...w.__hostileRuns],
      injected: [...new Set(w.__hostileInjected)],
      overflow,
      overflowing,
      opened: [...w.__hostileOpened],
      shown: [...shown],
      shownElements,
    };
  }, CORPUS_MARKS);
}
