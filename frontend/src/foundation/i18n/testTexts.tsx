// For tests: the English dictionary on a private i18next instance, so a
// component's texts do not depend on the page's language setting.
import { createInstance } from 'i18next';
import type { ReactNode } from 'react';
import { I18nextProvider, initReactI18next } from 'react-i18next';
import en from '../../../locales/en.json';

const testI18n = createInstance();
void testI18n.use(initReactI18next).init({
  resources: { en: { translation: en } },
  lng: 'en',
  keySeparator: false,
  nsSeparator: false,
  interpolation: { escapeValue: false },
  initAsync: false,
});

export function EnglishTexts({ children }: { children: ReactNode }) {
  return <I18nextProvider i18n={testI18n}>{children}</I18nextProvider>;
}
