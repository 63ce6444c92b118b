// The route table's redirects and its sign-in guard, declared once and read two ways: as the
// elements that redirect while the page runs, and before the first render, when the address the
// page opens at is taken straight to where they lead. The shell opens "/index.html" and a browser
// often "/": both only redirect, to "/app/home" and from there, signed out, to "/login". Followed
// by the elements, every step would be a render, an effect and a navigation before the sign-in
// page could draw; resolved first, that page is the first thing drawn, at the same address and
// with the same history entries (each redirect replaces the entry).
import type { ReactNode } from 'react';
import {
  matchRoutes,
  Navigate,
  parsePath,
  UNSAFE_createBrowserHistory as createBrowserHistory,
  useParams,
  type Params,
  type RouteObject,
} from 'react-router';
import { RequireAuth, signInRedirect } from '../foundation/frame/guards';
import { useSessionStore } from '../foundation/session/useSessionStore';

type RedirectTarget = (params: Params) => string;

/** What a route of the table does besides drawing its element; kept in the route's `handle`. */
interface RouteRule {
  /** The route only redirects (replacing the entry) to this absolute address. */
  redirect?: RedirectTarget;
  /** The route needs a session (`RequireAuth`). */
  signedInOnly?: true;
}

function Redirect({ target }: { target: RedirectTarget }) {
  return <Navigate to={target(useParams())} replace />;
}

/** A route that only redirects, replacing the entry, to an absolute address (or one built from its parameters). */
export function redirectTo(target: string | RedirectTarget): { element: ReactNode; handle: RouteRule } {
  const to = typeof target === 'string' ? () => target : target;
  return { element: <Redirect target={to} />, handle: { redirect: to } };
}

/** A route whose page needs a session; without one it sends the visitor to sign in. */
export function signedInOnly(page: ReactNode): { element: ReactNode; handle: RouteRule } {
  return { element: <RequireAuth>{page}</RequireAuth>, handle: { signedInOnly: true } };
}

export interface Address {
  pathname: string;
  search: string;
  hash: string;
  state: unknown;
}

/** More steps than any chain of the table takes: a longer one would be a circle. */
const MAX_STEPS = 8;

/**
 * Where an address leads through the table's redirects and its sign-in guard, in the order the
 * elements would act (the outer route first): the final address, or null when the address is
 * already final (or the table sends it round in a circle, which is left to the elements).
 */
export function resolveAddress(routes: RouteObject[], start: Address, signedIn: boolean): Address | null {
  let address = start;
  for (let step = 0; step < MAX_STEPS; step += 1) {
    const next = nextAddress(routes, address, signedIn);
    if (!next) return step === 0 ? null : address;
    address = next;
  }
  return null;
}

function nextAddress(routes: RouteObject[], address: Address, signedIn: boolean): Address | null {
  for (const match of matchRoutes(routes, address.pathname) ?? []) {
    const rule = match.route.handle as RouteRule | undefined;
    if (rule?.signedInOnly && !signedIn) return { search: '', hash: '', ...signInRedirect(address.pathname) };
    if (rule?.redirect) return { pathname: '/', search: '', hash: '', ...parsePath(rule.redirect(match.params)), state: null };
  }
  return null;
}

/**
 * Before the router starts: replaces the address the page opened at with where the table leads
 * it, by the session the store read when the script loaded (as the guards would read it on the
 * first render). Written through the router's own history, so the router reads it back as its
 * starting location.
 */
export function openAtResolvedAddress(routes: RouteObject[]): void {
  const history = createBrowserHistory({ window });
  const { pathname, search, hash, state } = history.location;
  const resolved = resolveAddress(routes, { pathname, search, hash, state }, Boolean(useSessionStore.getState().token));
  if (resolved) history.replace({ pathname: resolved.pathname, search: resolved.search, hash: resolved.hash }, resolved.state);
}
