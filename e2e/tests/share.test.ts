// A user shares a monitor's weekly brief and last developments as pictures: saved as a PNG file
// and copied to the clipboard, each a capture at twice the card's width with the card drawn on it.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import type { Locator, Page } from 'playwright-core';
import { DEMO, pageUrl, screenshot, signInViaApi, useHarness } from '../harness/fixtures.ts';

const harness = useHarness();

const BATTERY = '5eed00020000000000000001';

interface PictureStats {
  width: number;
  height: number;
  /** Share of pixels that differ clearly from the card's paper. */
  inked: number;
}

// Decoded by the browser itself, so the bytes are checked as a real PNG.
function pictureStats(page: Page, dataUrl: string): Promise<PictureStats> {
  return page.evaluate(async (url) => {
    const picture = new Image();
    picture.src = url;
    await picture.decode();
    const canvas = document.createElement('canvas');
    canvas.width = picture.naturalWidth;
    canvas.height = picture.naturalHeight;
    const context = canvas.getContext('2d');
    if (!context) throw new Error('no 2d context');
    context.drawImage(picture, 0, 0);
    const { data } = context.getImageData(0, 0, canvas.width, canvas.height);
    let inked = 0;
    for (let i = 0; i < data.length; i += 4) {
      if (Math.abs(data[i] - 0xf3) + Math.abs(data[i + 1] - 0xea) + Math.abs(data[i + 2] - 0xd8) > 60) inked += 1;
    }
    return { width: canvas.width, height: canvas.height, inked: inked / (data.length / 4) };
  }, dataUrl);
}

/** Whether the element drawn at the centre of `target` is `target` or inside it, that is, whether nothing covers it. */
async function topmostAt(target: Locator): Promise<'inside' | 'covered'> {
  const box = await target.boundingBox();
  assert.ok(box, 'the target is on screen');
  return target.evaluate(
    (el, point) => (el.contains(document.elementFromPoint(point.x, point.y)) ? 'inside' : 'covered'),
    { x: box.x + box.width / 2, y: box.y + box.height / 2 },
  );
}

function assertCard(stats: PictureStats, cardWidth: number) {
  assert.equal(stats.width, cardWidth * 2);
  assert.ok(stats.height > 200, `height ${stats.height}`);
  assert.ok(stats.inked > 0.005 && stats.inked < 0.5, `inked share ${stats.inked}`);
}

test('the weekly brief is saved as a PNG from the wide preview', async () => {
  const page = await harness.newPage({ session: await signInViaApi(DEMO.email, DEMO.password), viewport: { width: 1440, height: 900 } });
  await page.goto(pageUrl(`/app/monitors?monitor=${BATTERY}`));
  await page.getByRole('region', { name: 'Weekly brief' }).waitFor();

  const share = page.getByRole('button', { name: 'Share', exact: true });
  await share.click();
  const menu = page.getByRole('menu');
  await menu.getByRole('menuitem', { name: 'Weekly brief' }).waitFor();
  await screenshot(page, 'share-menu');
  await menu.getByRole('menuitem', { name: 'Weekly brief' }).click();
  const preview = page.getByRole('dialog', { name: 'Share preview' });
  await preview.getByText('QuantaCell moved from lab to pilot production', { exact: false }).first().waitFor();
  assert.equal(await preview.getByText(/\*\*|\[\[/).count(), 0, 'the brief is plain text');
  await screenshot(page, 'share-brief-preview');

  const [download] = await Promise.all([page.waitForEvent('download'), preview.getByRole('button', { name: 'Save image' }).click()]);
  assert.equal(download.suggestedFilename(), 'quorvel-share.png');
  const chunks: Buffer[] = [];
  for await (const chunk of await download.createReadStream()) chunks.push(chunk as Buffer);
  const bytes = Buffer.concat(chunks);
  assertCard(await pictureStats(page, `data:image/png;base64,${bytes.toString('base64')}`), 520);
  await page.getByText('Image saved').waitFor();
  await preview.waitFor({ state: 'detached' });
  assert.deepEqual(harness.pageErrors(page), []);
});

test('the last developments are copied from the mobile sheet as a narrow card', async () => {
  const page = await harness.newPage({ session: await signInViaApi(DEMO.email, DEMO.password), viewport: { width: 700, height: 800 } });
  await page.context().grantPermissions(['clipboard-read', 'clipboard-write'], { origin: new URL(pageUrl()).origin });
  await page.goto(pageUrl(`/app/monitors?monitor=${BATTERY}`));

  await page.getByRole('button', { name: 'Share', exact: true }).click();
  const sheet = page.getByRole('dialog', { name: 'Share' });
  await sheet.getByRole('button', { name: 'Last 5 developments' }).click();
  const preview = page.getByRole('dialog', { name: 'Share preview' });
  await preview.locator('[data-share-rows="narrow"]').waitFor();
  await screenshot(page, 'share-developments-preview');

  await preview.getByRole('button', { name: 'Copy image' }).click();
  await page.getByText('Copied to clipboard').waitFor();
  await preview.waitFor({ state: 'detached' });
  const copied = await page.evaluate(async () => {
    const [item] = await navigator.clipboard.read();
    const blob = await item.getType('image/png');
    return new Promise<string>((resolve) => {
      const reader = new FileReader();
      reader.onload = () => resolve(String(reader.result));
      reader.readAsDataURL(blob);
    });
  });
  assertCard(await pictureStats(page, copied), 360);
});

test('a development is shared from its drawer, under a palette opened over it and its toasts, and Escape closes only the preview', async () => {
  const page = await harness.newPage({ session: await signInViaApi(DEMO.email, DEMO.password), viewport: { width: 1440, height: 900 } });
  await page.goto(pageUrl(`/app/monitors?monitor=${BATTERY}`));
  const developments = page.getByRole('region', { name: 'Developments', exact: true });
  await developments.getByRole('button', { name: /Cathode partner expands the pilot programme/ }).click();
  const drawer = page.getByRole('dialog', { name: 'Cathode partner expands the pilot programme' });
  await drawer.getByRole('button', { name: 'Share' }).click();

  const preview = page.getByRole('dialog', { name: 'Share preview' });
  await preview.getByText('Development', { exact: true }).waitFor();
  await preview.getByText('Topic · Solid-state battery supply chain').waitFor();
  await screenshot(page, 'share-development-preview');

  // A palette opened over the preview lies above it and Escape gives the preview the keyboard
  // back; the toast of a failed copy shows above the preview.
  const copy = preview.getByRole('button', { name: 'Copy image' });
  const palette = page.getByRole('dialog', { name: 'Command palette' });
  await page.keyboard.press('Control+k');
  await palette.waitFor();
  assert.equal(await topmostAt(copy), 'covered', 'the palette lies above the preview');
  await page.keyboard.press('Escape');
  await palette.waitFor({ state: 'detached' });
  assert.ok(await preview.evaluate((node) => node.contains(document.activeElement)), 'the preview has the keyboard back');
  await page.evaluate(() => {
    navigator.clipboard.write = () => Promise.reject(new Error('clipboard refused'));
  });
  await copy.click();
  const failed = page.getByText('Could not copy');
  await failed.waitFor();
  assert.equal(await topmostAt(failed), 'inside', 'the preview covers its own toast');
  // Escape closes one layer, the one on top: the preview, then the drawer.
  await page.keyboard.press('Escape');
  await preview.waitFor({ state: 'detached' });
  assert.equal(await drawer.isVisible(), true);
  await page.keyboard.press('Escape');
  await drawer.waitFor({ state: 'detached' });
});

test('a notification is shared from its detail with its source, trigger and topic', async () => {
  const page = await harness.newPage({ session: await signInViaApi(DEMO.email, DEMO.password), viewport: { width: 1440, height: 900 } });
  await page.goto(pageUrl('/app/notifications/5eed00070000000000000003'));
  const share = page.locator('[data-testid="notification-share"]');
  await share.click();
  const preview = page.getByRole('dialog', { name: 'Share preview' });
  await preview.getByRole('heading', { name: 'QuantaCell opens its solid-state pilot line' }).waitFor();
  for (const text of ['Notice', 'QuantaCell Newsroom', 'Trigger', 'Topic · Solid-state battery supply chain']) {
    await preview.getByText(text, { exact: true }).waitFor();
  }
  assert.equal(await share.isDisabled(), true, 'the button waits for its preview');
  await screenshot(page, 'share-notification-preview');
  await preview.getByRole('button', { name: 'Cancel' }).click();
  await preview.waitFor({ state: 'detached' });
  assert.equal(await share.isEnabled(), true);
});

test('on a phone the notification is shared from the action sheet, which closes after the preview', async () => {
  const page = await harness.newPage({ session: await signInViaApi(DEMO.email, DEMO.password), viewport: { width: 390, height: 760 } });
  await page.goto(pageUrl('/app/notifications/5eed00070000000000000003'));
  await page.getByRole('button', { name: 'More actions' }).click();
  const sheet = page.getByRole('dialog', { name: 'More' });
  await sheet.locator('[data-testid="notification-share"]').click();
  const preview = page.getByRole('dialog', { name: 'Share preview' });
  await preview.getByRole('heading', { name: 'QuantaCell opens its solid-state pilot line' }).waitFor();
  const card = await preview.locator('article').boundingBox();
  assert.equal(card?.width, 360);
  await screenshot(page, 'share-notification-phone');
  await preview.getByRole('button', { name: 'Cancel' }).click();
  await preview.waitFor({ state: 'detached' });
  await sheet.waitFor({ state: 'detached' });
});
