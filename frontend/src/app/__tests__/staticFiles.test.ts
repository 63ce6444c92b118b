import { readFileSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';

const publicDir = resolve(dirname(fileURLToPath(import.meta.url)), '../../../public');
const read = (path: string) => readFileSync(resolve(publicDir, `.${path}`));

describe('web manifest', () => {
  it('names the app, its colours and its three icons', () => {
    const manifest: unknown = JSON.parse(read('/site.webmanifest').toString('utf8'));
    const icon = (src: string, sizes: string) => ({ src, sizes, type: 'image/png', purpose: 'any' });
    expect(manifest).toStrictEqual({
      name: 'Quorvel 澄衡',
      short_name: '澄衡',
      start_url: '/',
      display: 'standalone',
      background_color: '#f3ead8',
      theme_color: '#3a2416',
      icons: [
        icon('/favicon.png', '64x64'),
        icon('/icon-192.png', '192x192'),
        icon('/icon-512.png', '512x512'),
      ],
    });
  });
});

// PNG: IHDR width and height at 16 and 20, colour type at 25 (2 = RGB, 6 = RGBA).
function pngInfo(bytes: Buffer) {
  expect(bytes.subarray(1, 4).toString('latin1')).toBe('PNG');
  const colour = bytes[25] === 6 ? 'RGBA' : bytes[25] === 2 ? 'RGB' : `type ${bytes[25]}`;
  return `${bytes.readUInt32BE(16)}x${bytes.readUInt32BE(20)} ${colour}`;
}

// Lossy WebP ("VP8 " chunk): 14-bit width and height after the frame start code.
function webpInfo(bytes: Buffer) {
  expect(bytes.subarray(8, 16).toString('latin1')).toBe('WEBPVP8 ');
  return `${bytes.readUInt16LE(26) & 0x3fff}x${bytes.readUInt16LE(28) & 0x3fff}`;
}

describe('static pictures the page names', () => {
  it.each([
    ['/favicon.png', '64x64 RGB'],
    ['/apple-touch-icon.png', '180x180 RGBA'],
    ['/icon-192.png', '192x192 RGBA'],
    ['/icon-512.png', '512x512 RGBA'],
  ])('%s is %s', (path, expected) => {
    expect(pngInfo(read(path))).toBe(expected);
  });

  it.each([
    ['/textures/wood-nav.webp', '384x768'],
    ['/textures/paper.webp', '512x512'],
    ['/textures/leather.webp', '512x512'],
    ['/textures/leather-dark.webp', '512x512'],
    ['/textures/linen-spine.webp', '384x768'],
  ])('%s is %s', (path, expected) => {
    expect(webpInfo(read(path))).toBe(expected);
  });
});
