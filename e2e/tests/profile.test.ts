// The settings page in a browser: the profile saved to the service, the interface and the
// document's language following it, and the password change keeping the session going.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { apiUrl, DEMO, pageUrl, readStoredSession, screenshot, signInViaApi, useHarness } from '../harness/fixtures.ts';

const harness = useHarness();

test('saving a new language switches the interface and the document language', async () => {
  const page = await harness.newPage({ session: await signInViaApi(DEMO.email, DEMO.password) });
  await page.goto(pageUrl('/app/me'));
  const name = page.locator('#profile-username');
  await page.waitForFunction(() => (document.querySelector('#profile-username') as HTMLInputElement)?.value !== '');
  assert.equal(await page.getByRole('switch', { name: 'Launch at login' }).count(), 0);
  assert.equal(await page.getByRole('button', { name: 'Check for updates' }).count(), 0);
  await screenshot(page, 'profile-1280');

  await name.fill('Demo Editor');
  await page.locator('#profile-locale').click();
  await page.getByRole('option', { name: '日本語' }).click();
  await page.getByText('Unsaved').waitFor();
  await page.getByRole('button', { name: 'Save profile' }).click();
  await page.getByRole('status').filter({ hasText: 'プロフィールを保存しました' }).waitFor();
  assert.equal(await page.evaluate(() => document.documentElement.lang), 'ja');
  await screenshot(page, 'profile-saved-ja');

  await page.reload();
  await page.waitForFunction(() => (document.querySelector('#profile-username') as HTMLInputElement)?.value === 'Demo Editor');
  assert.equal(await page.evaluate(() => document.documentElement.lang), 'ja');
  assert.deepEqual(harness.pageErrors(page), []);
});

test('a password change keeps the user signed in with the new token', async () => {
  const auth = await signInViaApi(DEMO.email, DEMO.password);
  const page = await harness.newPage({ session: auth, viewport: { width: 900, height: 800 } });
  await page.goto(pageUrl('/app/me'));
  await page.locator('#profile-old-password').fill(DEMO.password);
  await page.locator('#profile-new-password').fill('quorvel-demo-2');
  await page.getByRole('button', { name: 'Update password' }).click();
  await page.getByText('Password updated').waitFor();
  const stored = (await readStoredSession(page)) as { token?: string } | null;
  assert.ok(stored && stored.token !== auth.access_token, 'the stored token changed');
  const me = await fetch(apiUrl('/users/me'), { headers: { Authorization: `Bearer ${stored!.token}` } });
  assert.equal(me.status, 200);
  await page.reload();
  await page.locator('#profile-username').waitFor();
  assert.equal(new URL(page.url()).pathname, '/app/me');
  await screenshot(page, 'profile-900');
  assert.deepEqual(harness.pageErrors(page), []);
});
