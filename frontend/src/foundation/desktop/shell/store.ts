// Key-value store files kept by the shell in the per-user application folder.
import { invoke, Resource } from './core';

export interface StoreOptions {
  /** Save by itself shortly after each change. */
  autoSave?: boolean;
  /** Values a fresh file starts with. */
  defaults: Record<string, unknown>;
}

export class Store extends Resource {
  /** The value under `key`, or undefined when the key does not exist. */
  async get<T = unknown>(key: string): Promise<T | undefined> {
    const [value, exists] = await invoke<[unknown, boolean]>('plugin:store|get', { rid: this.rid, key });
    return exists ? (value as T) : undefined;
  }

  set(key: string, value: unknown): Promise<void> {
    return invoke<void>('plugin:store|set', { rid: this.rid, key, value });
  }

  /** Whether the key existed. */
  delete(key: string): Promise<boolean> {
    return invoke<boolean>('plugin:store|delete', { rid: this.rid, key });
  }

  save(): Promise<void> {
    return invoke<void>('plugin:store|save', { rid: this.rid });
  }
}

/** Opens the store file `path` (a bare file name); a file already open is handed back. */
export async function load(path: string, options: StoreOptions): Promise<Store> {
  const rid = await invoke<number>('plugin:store|load', { path, options });
  return new Store(rid);
}
