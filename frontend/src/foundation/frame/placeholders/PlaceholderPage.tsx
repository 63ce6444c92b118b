// Stand-in pages that hold their routes until the features behind them exist.
import { Hourglass } from 'lucide-react';
import { useTranslation } from 'react-i18next';

/** A signed-in page that is not built yet: its title on a panel. */
export function PlaceholderPage({ titleKey }: { titleKey: string }) {
  const { t } = useTranslation();
  return (
    <section className="p-4 md:p-8">
      <div className="terminal-panel px-6 py-8 md:px-10 md:py-10">
        <h1 className="font-serif text-xl font-semibold tracking-[0.02em] text-vel-text md:text-2xl">
          {t(titleKey)}
        </h1>
        <div className="brief-slip-rule mt-4 w-24" />
        <p className="mt-4 flex items-center gap-2 text-sm text-vel-muted/70">
          <Hourglass aria-hidden="true" size={15} className="text-vel-accent" />
          {t('workspace.empty')}
        </p>
      </div>
    </section>
  );
}

