/** How new monitors move through the creation pipeline; the control API changes it. */
export interface CreationSettings {
  /** How long each step takes; 0 makes a creation ready at once. */
  stepMs: number;
  /** The step at which creations fail, with `failError` as their error code. */
  failAtStep: string | null;
  failError: string;
}

export const defaultCreationSettings = (): CreationSettings => ({ stepMs: 4000, failAtStep: null, failError: "pipeline_failed" });
