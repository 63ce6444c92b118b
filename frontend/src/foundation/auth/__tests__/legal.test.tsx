// The legal summaries link to the full texts of the interface language.
import { cleanup, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { changeLocale, translate } from '../../i18n/i18n';
import type { LocaleCode } from '../../i18n/locales';
import { PrivacyPage, TermsPage } from '../LegalPages';
import { fullPrivacyUrl, fullTermsUrl } from '../legalLinks';
import { Route, renderRoutes, resetAuthState } from './authTestKit';

const SITE = 'https://quorvel.test';

beforeEach(resetAuthState);
afterEach(cleanup);

describe('full legal texts', () => {
  it.each([
    ['zh-CN', 'terms.html', 'privacy.html'],
    ['zh', 'terms.html', 'privacy.html'],
    ['ZH-TW', 'terms.html', 'privacy.html'],
    ['en', 'terms.en.html', 'privacy.en.html'],
    ['ja', 'terms.en.html', 'privacy.en.html'],
    ['ko', 'terms.en.html', 'privacy.en.html'],
  ])('in %s are %s and %s', (language, terms, privacy) => {
    expect(fullTermsUrl(language, SITE)).toBe(`${SITE}/legal/${terms}`);
    expect(fullPrivacyUrl(language, `${SITE}/`)).toBe(`${SITE}/legal/${privacy}`);
  });

  it.each([
    ['zh-CN', TermsPage, 'legal.termsViewFull', '/legal/terms.html'],
    ['ko', TermsPage, 'legal.termsViewFull', '/legal/terms.en.html'],
    ['zh-CN', PrivacyPage, 'legal.privacyViewFull', '/legal/privacy.html'],
    ['en', PrivacyPage, 'legal.privacyViewFull', '/legal/privacy.en.html'],
  ] as const)('the %s page links to its full text in a new window without opener', async (locale, Page, linkKey, path) => {
    await changeLocale(locale as LocaleCode);
    renderRoutes(<Route path="/legal/*" element={<Page />} />, ['/legal/page']);
    const link = screen.getByRole('link', { name: translate(linkKey) });
    expect(new URL(link.getAttribute('href') ?? '').pathname).toBe(path);
    expect(link).toHaveAttribute('target', '_blank');
    expect(link).toHaveAttribute('rel', 'noopener noreferrer');
  });
});
