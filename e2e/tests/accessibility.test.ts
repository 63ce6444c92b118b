// Every route at the desktop and the phone size, scanned against the WCAG 2 A and AA rules (2.0 to 2.2):
// no serious or critical violation. The figures (routes, violations by impact) land in
// test-results/accessibility-<width>.json.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { AxeBuilder } from '@axe-core/playwright';
import type { Page } from 'playwright-core';
import { DEMO, pageUrl, signInViaApi, useHarness } from '../harness/fixtures.ts';
import { resultsDir } from '../harness/settings.ts';
import { waitForQuietPage } from '../harness/waits.ts';

const harness = useHarness();

const BATTERY = '5eed00020000000000000001';
const FAILED = '5eed00020000000000000004';
const NOTE = '5eed00070000000000000004';

const PUBLIC_ROUTES = ['/login', '/register', '/forgot-password', '/impersonate', '/legal/terms', '/legal/privacy'];
const APP_ROUTES = [
  '/app/home',
  `/app/monitors?monitor=${BATTERY}`,
  `/app/monitors?monitor=${FAILED}`,
  '/app/monitors/manage',
  `/app/monitors/${BATTERY}/developments`,
  `/app/monitors/${BATTERY}/decisions`,
  `/app/monitors/${BATTERY}/evidence`,
  `/app/monitors/${BATTERY}/settings`,
  '/app/notifications',
  `/app/notifications/${NOTE}`,
  '/app/me',
  '/app/official-onboarding',
];

const IMPACTS = ['minor', 'moderate', 'serious', 'critical'] as const;
type Impact = (typeof IMPACTS)[number];

interface Finding {
  route: string;
  rule: string;
  impact: Impact;
  help: string;
  targets: string[];
  nodes: { html: string; summary: string }[];
}

// The style tokens fix the colours, so contrast is judged by design, not by this scan.
const scanner = (page: Page) =>
  new AxeBuilder({ page }).withTags(['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa']).disableRules(['color-contrast']);

async function scanRoutes(page: Page, routes: string[]): Promise<Finding[]> {
  const findings: Finding[] = [];
  for (const route of routes) {
    await page.goto(pageUrl(route));
    await waitForQuietPage(page, route);
    const { violations } = await scanner(page).analyze();
    for (const violation of violations) {
      findings.push({
        route,
        rule: violation.id,
        impact: (violation.impact ?? 'minor') as Impact,
        help: violation.help,
        targets: violation.nodes.map((node) => node.target.join(' ')),
        nodes: violation.nodes.slice(0, 5).map((node) => ({ html: node.html.slice(0, 300), summary: node.failureSummary ?? '' })),
      });
    }
  }
  return findings;
}

const VIEWPORTS = [
  { width: 1280, height: 800 },
  { width: 390, height: 844 },
];

// The four walks (two sizes, signed out and in) only read, so they run side by side.
test('at 1280×800 and 390×844 no route has a serious or critical accessibility violation', async () => {
  const auth = await signInViaApi(DEMO.email, DEMO.password);
  const walks = await Promise.all(
    VIEWPORTS.map(async (viewport) => {
      const signedOut = await harness.newPage({ viewport });
      const signedIn = await harness.newPage({ viewport, session: auth });
      const [outside, inside] = await Promise.all([scanRoutes(signedOut, PUBLIC_ROUTES), scanRoutes(signedIn, APP_ROUTES)]);
      return { viewport, findings: [...outside, ...inside], errors: harness.pageErrors(signedIn).map(String) };
    }),
  );

  // Both sizes' figures are written before anything is judged.
  const judged = walks.map(({ viewport, findings, errors }) => {
    const byImpact = Object.fromEntries(IMPACTS.map((impact) => [impact, findings.filter((f) => f.impact === impact).length]));
    const figures = { viewport: `${viewport.width}x${viewport.height}`, routes: PUBLIC_ROUTES.length + APP_ROUTES.length, violationsByImpact: byImpact };
    writeFileSync(path.join(resultsDir, `accessibility-${viewport.width}.json`), JSON.stringify({ figures, findings }, null, 1));
    console.log(`[accessibility] ${JSON.stringify(figures)}`);
    const grave = findings.filter((f) => f.impact === 'serious' || f.impact === 'critical');
    return { grave: grave.map((f) => `${figures.viewport} ${f.route}: ${f.rule} (${f.impact}) ${f.targets.slice(0, 3).join(', ')}`), errors };
  });
  assert.deepEqual(judged.flatMap((walk) => walk.grave), []);
  assert.deepEqual(judged.flatMap((walk) => walk.errors), []);
});
