// What names an official catalogue entry. An entry the service sent without a title is kept, and
// reads as an untitled monitor wherever the catalogue lists it, so its switch or row is never
// nameless.
import { translate } from '../../foundation/i18n/i18n';
import type { OfficialMonitor } from '../api/monitorRecords';

export interface CatalogueTitle {
  text: string;
  /** The entry has no title of its own: the text stands in for one. */
  untitled: boolean;
}

export function catalogueTitle(entry: Pick<OfficialMonitor, 'title'>): CatalogueTitle {
  const own = typeof entry.title === 'string' ? entry.title.trim() : '';
  return own ? { text: entry.title, untitled: false } : { text: translate('notifications.unnamedMonitor'), untitled: true };
}
