import { render, type RenderOptions } from '@testing-library/react';
import type { ReactElement } from 'react';
import { EnglishTexts } from '../../i18n/testTexts';

export function renderWithTexts(ui: ReactElement, options?: Omit<RenderOptions, 'wrapper'>) {
  return render(ui, { wrapper: EnglishTexts, ...options });
}
