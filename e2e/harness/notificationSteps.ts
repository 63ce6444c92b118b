// Steps of the notification pages that several test files take.
import type { Locator, Page } from 'playwright-core';

/** Below this width the page is a phone's: a notification has its own page, its actions a sheet. */
export const isPhoneWidth = (width: number) => width < 768;

/** Deletes the notification shown: from the pane's actions on the desktop, from the sheet on a phone. */
export async function deleteShown(page: Page, width: number): Promise<void> {
  if (isPhoneWidth(width)) {
    await page.getByRole('button', { name: 'More actions' }).click();
    await page.getByRole('dialog', { name: 'More' }).getByRole('button', { name: 'Delete notification' }).click();
  } else {
    await page.getByRole('button', { name: 'Delete notification' }).click();
  }
  await page.getByRole('dialog', { name: 'Delete notification' }).getByRole('button', { name: 'Delete', exact: true }).click();
}

/** Goes Home through the navigation; answers Home's heading. */
export async function goHome(page: Page): Promise<Locator> {
  await page.getByRole('navigation', { name: 'Primary navigation' }).getByRole('link', { name: 'Home' }).click();
  const home = page.getByRole('heading', { level: 1, name: 'What just happened on what you care about' });
  await home.waitFor();
  return home;
}
