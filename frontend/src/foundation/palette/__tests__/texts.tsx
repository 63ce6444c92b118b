import { createInstance } from 'i18next';
import type { ReactNode } from 'react';
import { I18nextProvider, initReactI18next } from 'react-i18next';
import paletteTexts from '../pending-locale-keys.json';

const testI18n = createInstance();
void testI18n.use(initReactI18next).init({
  resources: { en: { translation: { ...paletteTexts.en, 'common.close': 'Close' } } },
  lng: 'en',
  keySeparator: false,
  nsSeparator: false,
  interpolation: { escapeValue: false },
  initAsync: false,
});

/** The palette's English texts, as the page's dictionaries hold them. */
export function Texts({ children }: { children: ReactNode }) {
  return <I18nextProvider i18n={testI18n}>{children}</I18nextProvider>;
}
