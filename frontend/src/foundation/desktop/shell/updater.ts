// The shell's updater: checks its release manifest, downloads and installs the package.
import { Channel, invoke, Resource } from './core';

export type DownloadEvent =
  | { event: 'Started'; data: { contentLength?: number } }
  | { event: 'Progress'; data: { chunkLength: number } }
  | { event: 'Finished' };

export interface UpdateMetadata {
  rid: number;
  currentVersion: string;
  version: string;
  date?: string | null;
  body?: string | null;
  rawJson: Record<string, unknown>;
}

export const INSTALL_BEFORE_DOWNLOAD = 'Update.install called before Update.download';

export class Update extends Resource {
  readonly currentVersion: string;
  readonly version: string;
  readonly date: string | null;
  readonly body: string | null;
  readonly rawJson: Record<string, unknown>;
  #downloadedBytes: Resource | null = null;

  constructor(metadata: UpdateMetadata) {
    super(metadata.rid);
    this.currentVersion = metadata.currentVersion;
    this.version = metadata.version;
    this.date = metadata.date ?? null;
    this.body = metadata.body ?? null;
    this.rawJson = metadata.rawJson;
  }

  /** Downloads and verifies the package, reporting "Started", any "Progress" and "Finished" in order. */
  async download(onEvent?: (event: DownloadEvent) => void): Promise<void> {
    const channel = new Channel<DownloadEvent>((event) => onEvent?.(event));
    const bytesRid = await invoke<number>('plugin:updater|download', { onEvent: channel.id, rid: this.rid });
    const previous = this.#downloadedBytes;
    this.#downloadedBytes = new Resource(bytesRid);
    if (previous) await previous.close().catch(() => undefined);
  }

  async install(): Promise<void> {
    const bytes = this.#downloadedBytes;
    if (!bytes) throw new Error(INSTALL_BEFORE_DOWNLOAD);
    await invoke<void>('plugin:updater|install', { updateRid: this.rid, bytesRid: bytes.rid });
    this.#downloadedBytes = null;
  }

  /** Closes the downloaded bytes, then the update. */
  override async close(): Promise<void> {
    const bytes = this.#downloadedBytes;
    this.#downloadedBytes = null;
    if (bytes) await bytes.close();
    await super.close();
  }
}

/** The update that the release manifest offers, or null when this version is current. */
export async function check(options: { timeout?: number } = {}): Promise<Update | null> {
  const metadata = await invoke<UpdateMetadata | null>('plugin:updater|check', { ...options });
  return metadata ? new Update(metadata) : null;
}
