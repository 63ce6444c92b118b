import { useEffect } from 'react';
import { isDesktopShell, isHttpUrl, openExternalUrl } from '../desktop/desktopBridge';

/** The address a link leads out of the app to: its own absolute http(s) href, or null. */
export function linkHrefTarget(anchor: Element): string | null {
  const href = (anchor.getAttribute('href') ?? '').trim();
  return isHttpUrl(href) ? href : null;
}

function anchorOf(target: EventTarget | null): Element | null {
  if (!(target instanceof Node)) return null;
  const element = target instanceof Element ? target : target.parentElement;
  return element?.closest('a[href]') ?? null;
}

function interceptExternalClick(event: MouseEvent): void {
  if (event.defaultPrevented || event.button !== 0) return;
  if (event.metaKey || event.ctrlKey || event.shiftKey || event.altKey) return;
  const anchor = anchorOf(event.target);
  if (!anchor) return;
  const url = linkHrefTarget(anchor);
  if (!url) return;
  event.preventDefault();
  event.stopPropagation();
  void openExternalUrl(url);
}

/**
 * In the shell, a plain click on a link to a web address opens the system browser instead of
 * navigating the app's window. Relative (in-app) links stay with the page. Renders nothing.
 */
export function ExternalLinkInterceptor() {
  useEffect(() => {
    if (!isDesktopShell()) return undefined;
    // Capture phase on the document: runs before the page's own handlers for the click.
    document.addEventListener('click', interceptExternalClick, true);
    return () => document.removeEventListener('click', interceptExternalClick, true);
  }, []);
  return null;
}
