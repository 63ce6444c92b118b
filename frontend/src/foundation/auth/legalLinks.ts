// Addresses of the full legal texts on the product web site, by interface language.
import { buildSettings } from '../config/buildSettings';

function isChinese(language: string): boolean {
  const lower = language.toLowerCase();
  return lower === 'zh-cn' || lower.startsWith('zh');
}

function siteBase(siteUrl: string): string {
  return siteUrl.trim().replace(/\/+$/, '');
}

export function fullTermsUrl(language: string, siteUrl: string = buildSettings.siteUrl): string {
  return `${siteBase(siteUrl)}/legal/${isChinese(language) ? 'terms.html' : 'terms.en.html'}`;
}

export function fullPrivacyUrl(language: string, siteUrl: string = buildSettings.siteUrl): string {
  return `${siteBase(siteUrl)}/legal/${isChinese(language) ? 'privacy.html' : 'privacy.en.html'}`;
}
