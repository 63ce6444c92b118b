// The frame of the sign-in, registration and password-reset screens: a hero panel beside the
// form from 768 px, one column below. Fixed colours of its own, not the theme tokens.
import type { ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { BrandLockup } from '../ui/BrandLockup';

export interface AuthLayoutProps {
  title: ReactNode;
  subtitle: ReactNode;
  children: ReactNode;
}

export function AuthLayout({ title, subtitle, children }: AuthLayoutProps) {
  const { t } = useTranslation();
  return (
    <div className="flex min-h-full flex-col bg-[#f7f0e2] text-[#2b1810] md:grid md:grid-cols-2">
      <aside className="relative hidden overflow-hidden bg-[#3a2416] text-[#f1e7cf] md:flex md:min-h-full md:flex-col md:justify-between md:px-12 md:py-11 lg:px-16 lg:py-14">
        <BrandLockup variant="auth" to="/login" className="self-start" />
        <div className="max-w-md">
          <p className="font-serif text-[34px] leading-[1.3] font-semibold tracking-[0.02em] whitespace-pre-line">
            {t('auth.heroTitle')}
          </p>
          <div aria-hidden="true" className="my-7 h-[2px] w-12 bg-[#f1e7cf]/70" />
          <p className="text-[15px] leading-[1.75] whitespace-pre-line text-[#f1e7cf]/80">{t('auth.heroSub')}</p>
        </div>
        <p className="text-xs tracking-[0.18em] text-[#f1e7cf]/55">{t('share.site')}</p>
      </aside>
      <main tabIndex={-1} className="flex flex-1 items-center justify-center px-6 py-12 outline-none sm:px-10">
        <div className="w-full max-w-[24rem]">
          <BrandLockup variant="compact" to="/login" className="mb-10 text-[#2b1810] md:hidden" />
          <h1 className="font-serif text-[28px] leading-tight font-semibold tracking-[0.02em]">{title}</h1>
          <p className="mt-2 text-[13px] text-[#2b1810]/[0.62]">{subtitle}</p>
          <div className="mt-8">{children}</div>
        </div>
      </main>
    </div>
  );
}
