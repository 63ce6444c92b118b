// Service timestamps read as instants.
import dayjs from 'dayjs';

/** An ISO time that names its zone ("Z" or an offset), the form the service sends. */
const ZONED_ISO = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}(?::\d{2}(?:\.\d+)?)?(?:Z|[+-]\d{2}:\d{2})$/;

/**
 * The instant of a timestamp text in ms since the epoch, or null when it does not parse. An ISO
 * time that names its zone is read by the platform's own parser, which is what the date library
 * does with such a text too, without building the library's object (lists read a thousand at
 * once). Any other text goes through the library: it reads a time without a zone, or a date
 * alone, in the device's zone, where the platform would read a date alone as UTC.
 */
export function readInstant(text: string): number | null {
  const instant = ZONED_ISO.test(text) ? Date.parse(text) : dayjs(text).valueOf();
  return Number.isNaN(instant) ? null : instant;
}
