// The service's initial configuration (defaults for monitor settings), loaded once at boot.
import { create } from 'zustand';
import { apiClient } from '../api/apiClient';
import { DEFAULT_JUDGE_CONFIG, normalizeJudgeConfig, type JudgeConfig } from './judgeConfig';

export interface InitConfig {
  monitor: {
    defaultMinCosine: number;
    defaultJudge: JudgeConfig;
  };
  app: {
    defaultTimezone: string;
    defaultLocale: string;
  };
}

const DEFAULT_MIN_COSINE = 0.46;

export const INIT_CONFIG_FALLBACK: InitConfig = {
  monitor: { defaultMinCosine: DEFAULT_MIN_COSINE, defaultJudge: { ...DEFAULT_JUDGE_CONFIG } },
  app: { defaultTimezone: 'Asia/Shanghai', defaultLocale: 'en' },
};

export async function fetchInitConfig(): Promise<InitConfig> {
  const response = await apiClient.get<InitConfig>('/app/init-config');
  return response.data;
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
      const payload = await fetchInitConfig();
      const monitor = payload?.monitor;
      if (monitor !== null && typeof monitor === 'object') {
        config = {
          ...payload,
          monitor: { ...monitor, defaultJudge: normalizeJudgeConfig(monitor.defaultJudge ?? DEFAULT_JUDGE_CONFIG) },
        };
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
