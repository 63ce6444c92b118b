import { render, type RenderOptions } from '@testing-library/react';
import { createInstance } from 'i18next';
import type { ReactElement, ReactNode } from 'react';
import { I18nextProvider, initReactI18next } from 'react-i18next';
import kitTexts from '../pending-locale-keys.json';

// English texts of the kit plus the two accessibility texts it borrows from the dictionaries.
const en: Record<string, string> = {
  ...kitTexts.en,
  'a11y.closeDrawer': 'Close drawer',
  'a11y.removeTag': 'Remove {{item}}',
};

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
