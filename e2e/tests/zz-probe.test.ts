import assert from 'node:assert/strict';
import { test } from 'node:test';
import { pageUrl, screenshot, useHarness } from '../harness/fixtures.ts';
const harness = useHarness();
test('fails on purpose', async () => {
  const page = await harness.newPage({ viewport: { width: 390, height: 844 } });
  await page.goto(pageUrl('/login'));
  await screenshot(page, 'probe-login-390');
  assert.equal(1, 2);
});
test('hangs', { timeout: 3000 }, async () => { await new Promise(() => {}); });
