// "/legal/terms" and "/legal/privacy": short summaries that link to the full texts.
import { ArrowUpRight } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { fullPrivacyUrl, fullTermsUrl } from './legalLinks';

interface LegalSummaryProps {
  titleKey: string;
  bodyKey: string;
  linkKey: string;
  fullUrl: (language: string) => string;
}

function LegalSummary({ titleKey, bodyKey, linkKey, fullUrl }: LegalSummaryProps) {
  const { t, i18n } = useTranslation();
  return (
    <main tabIndex={-1} className="tex-linen min-h-full px-6 py-12 text-vel-text outline-none sm:py-16">
      <article className="mx-auto max-w-[48rem]">
        <h1 className="font-serif text-[28px] leading-tight font-semibold tracking-[0.02em] sm:text-[32px]">
          {t(titleKey)}
        </h1>
        <div className="mt-3 flex flex-col gap-1 text-xs text-vel-muted/70">
          <p>{t('legal.effectiveDate')}</p>
          <p>{t('legal.summaryNote')}</p>
        </div>
        <div aria-hidden="true" className="my-7 h-[2px] w-12 bg-vel-accent/60" />
        <p className="text-[15px] leading-[1.85] text-vel-text/90">{t(bodyKey)}</p>
        <a
          href={fullUrl(i18n.language)}
          target="_blank"
          rel="noopener noreferrer"
          className="mt-8 inline-flex items-center gap-1.5 text-sm font-semibold text-vel-accent underline decoration-vel-accent/30 underline-offset-4 hover:decoration-vel-accent"
        >
          {t(linkKey)}
          <ArrowUpRight aria-hidden="true" size={15} />
        </a>
      </article>
    </main>
  );
}

export function TermsPage() {
  return (
    <LegalSummary titleKey="legal.termsTitle" bodyKey="legal.termsBody" linkKey="legal.termsViewFull" fullUrl={fullTermsUrl} />
  );
}

export function PrivacyPage() {
  return (
    <LegalSummary
      titleKey="legal.privacyTitle"
      bodyKey="legal.privacyBody"
      linkKey="legal.privacyViewFull"
      fullUrl={fullPrivacyUrl}
    />
  );
}
