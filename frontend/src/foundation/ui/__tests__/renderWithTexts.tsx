import { render, type RenderOptions } from '@testing-library/react';
import { createInstance } from 'i18next';
import type { ReactElement, ReactNode } from 'react';
import { I18nextProvider, initReactI18next } from 'react-i18next';
import en from '../../../../locales/en.json';

// The English dictionary on a private instance, so the kit's tests do not
// depend on the page's language setting.

const testI18n = createInstance();
void testI18n.use(initReactI18next).init({
  resources: { en: { translation: en } },
  lng: 'en',
  keySeparator: false,
  nsSeparator: false,
  interpolation: { escapeValue: false },
  initAsync: false,
});

function Texts({ children }: { children: ReactNode }) {
  return <I18nextProvider i18n={testI18n}>{children}</I18nextProvider>;
}

export function renderWithTexts(ui: ReactElement, options?: Omit<RenderOptions, 'wrapper'>) {
  return render(ui, { wrapper: Texts, ...options });
}
