// The service's initial configuration (defaults for monitor settings), loaded once at boot.
import * as v from 'valibot';
import { create } from 'zustand';
import { lenient, num, optional, record, requestChecked, text, unchecked } from '../api/answerShape';
import { DEFAULT_JUDGE_CONFIG, normalizeJudgeConfig, type JudgeConfig } from './judgeConfig';

export interface InitConfig {
  monitor: {
    /** Read through `defaultMinCosine()`, which falls back when it is not a number. */
    defaultMinCosine?: number;
    defaultJudge: JudgeConfig;
  };
  /** Stored, not read by the page. */
  app?: {
    defaultTimezone?: string;
    defaultLocale?: string;
  };
}

const DEFAULT_MIN_COSINE = 0.46;

export const INIT_CONFIG_FALLBACK: InitConfig = {
  monitor: { defaultMinCosine: DEFAULT_MIN_COSINE, defaultJudge: { ...DEFAULT_JUDGE_CONFIG } },
  app: { defaultTimezone: 'Asia/Shanghai', defaultLocale: 'en' },
};

// Without the monitor section the whole fallback applies; its judge settings are normalised when
// they are loaded (absent: the default judge), and a threshold that is no number reads as 0.46.
const InitConfigAnswerShape = record({
  monitor: optional(record({ defaultMinCosine: lenient(num), defaultJudge: unchecked })),
  // Stored, not read.
  app: optional(record({ defaultTimezone: lenient(text), defaultLocale: lenient(text) })),
});

export type InitConfigAnswer = v.InferOutput<typeof InitConfigAnswerShape>;

export async function fetchInitConfig(): Promise<InitConfigAnswer> {
  return requestChecked(InitConfigAnswerShape, '/app/init-config');
}

export interface InitConfigStore {
  config: InitConfig | null;
  loaded: boolean;
  load(): Promise<void>;
  defaultMinCosine(): number;
  defaultJudge(): JudgeConfig;
}

export const useInitConfigStore = create<InitConfigStore>()((set, get) => ({
  config: null,
  loaded: false,

  async load() {
    if (get().loaded) return;
    let config: InitConfig = INIT_CONFIG_FALLBACK;
    try {
      const { monitor, ...payload } = await fetchInitConfig();
      if (monitor) {
        config = { ...payload, monitor: { ...monitor, defaultJudge: normalizeJudgeConfig(monitor.defaultJudge ?? DEFAULT_JUDGE_CONFIG) } };
      }
    } catch {
      // Never shown: the fallback values apply.
    }
    set({ config, loaded: true });
  },

  defaultMinCosine() {
    const value = get().config?.monitor.defaultMinCosine;
    return typeof value === 'number' && Number.isFinite(value) ? value : DEFAULT_MIN_COSINE;
  },

  defaultJudge() {
    return normalizeJudgeConfig(get().config?.monitor.defaultJudge ?? DEFAULT_JUDGE_CONFIG);
  },
}));
