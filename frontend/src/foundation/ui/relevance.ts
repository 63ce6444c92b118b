export type RelevanceBand = 'high' | 'medium' | 'low' | 'unset';

/** Known severities; any other text draws as information. */
export type Severity = 'critical' | 'warn' | 'ok' | 'unset' | (string & {});

export interface SeverityStyle {
  text: string;
  bg: string;
  border: string;
  bar: string;
}

function isFiniteNumber(score: unknown): score is number {
  return typeof score === 'number' && Number.isFinite(score);
}

export function relevanceBand(score: unknown): RelevanceBand {
  if (!isFiniteNumber(score)) return 'unset';
  if (score >= 0.75) return 'high';
  if (score >= 0.45) return 'medium';
  return 'low';
}

export function clampScore(score: unknown): number | null {
  if (!isFiniteNumber(score)) return null;
  return Math.min(1, Math.max(0, score));
}

export function formatScorePercent(score: unknown): string | null {
  const clamped = clampScore(score);
  return clamped === null ? null : `${Math.round(clamped * 100)}%`;
}

const SEVERITY_STYLES: Record<'critical' | 'warn' | 'ok' | 'unset' | 'info', SeverityStyle> = {
  critical: {
    text: 'text-vel-danger',
    bg: 'bg-vel-danger/12',
    border: 'border-vel-danger/35',
    bar: 'bg-vel-danger',
  },
  warn: {
    text: 'text-vel-warn',
    bg: 'bg-vel-warn/12',
    border: 'border-vel-warn/35',
    bar: 'bg-vel-warn',
  },
  ok: {
    text: 'text-vel-green-text',
    bg: 'bg-vel-green-tint/80',
    border: 'border-vel-green-text/30',
    bar: 'bg-vel-green-text',
  },
  unset: {
    text: 'text-vel-muted',
    bg: 'bg-vel-surface-high/40',
    border: 'border-vel-border/35',
    bar: 'bg-vel-border/60',
  },
  info: {
    text: 'text-vel-accent',
    bg: 'bg-vel-accent/10',
    border: 'border-vel-accent/35',
    bar: 'bg-vel-accent',
  },
};

export function severityStyles(severity: Severity | null | undefined): SeverityStyle {
  switch (severity) {
    case 'critical':
      return SEVERITY_STYLES.critical;
    case 'warn':
      return SEVERITY_STYLES.warn;
    case 'ok':
      return SEVERITY_STYLES.ok;
    case 'unset':
      return SEVERITY_STYLES.unset;
    default:
      return SEVERITY_STYLES.info;
  }
}

export function bandStyles(band: RelevanceBand | null | undefined): SeverityStyle {
  switch (band) {
    case 'high':
      return severityStyles('critical');
    case 'medium':
      return severityStyles('warn');
    case 'low':
      return severityStyles('info');
    default:
      return severityStyles('unset');
  }
}
