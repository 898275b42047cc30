import { deflateSync } from 'node:zlib';

// Small RGB pictures written by code, so the CDN has question pictures and avatars without
// any outside tool.

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes: Buffer): number {
  let c = 0xffffffff;
  for (const byte of bytes) c = CRC_TABLE[(c ^ byte) & 0xff]! ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type: string, data: Buffer): Buffer {
  const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([length, body, crc]);
}

export type Rgb = readonly [number, number, number];

/** An 8-bit RGB PNG whose pixel at (x, y) is `paint(x, y)`. */
export function encodePng(width: number, height: number, paint: (x: number, y: number) => Rgb) {
  const stride = width * 3 + 1;
  const raw = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    raw[y * stride] = 0; // no filter
    for (let x = 0; x < width; x++) {
      const [r, g, b] = paint(x, y);
      const at = y * stride + 1 + x * 3;
      raw[at] = r;
      raw[at + 1] = g;
      raw[at + 2] = b;
    }
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8); // 8 bits, truecolour, deflate, no filter, no interlace
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(raw)),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

const hex = (colour: string): Rgb => [
  parseInt(colour.slice(1, 3), 16),
  parseInt(colour.slice(3, 5), 16),
  parseInt(colour.slice(5, 7), 16),
];

/** A round-faced profile picture: a light disc on a coloured square. */
export function avatarPng(colour: string, size = 96): Buffer {
  const back = hex(colour);
  const face: Rgb = [245, 245, 245];
  const r = size * 0.3;
  return encodePng(size, size, (x, y) => {
    const head = Math.hypot(x - size / 2, y - size * 0.4) < r;
    const shoulders = Math.hypot(x - size / 2, y - size * 1.05) < size * 0.45;
    return head || shoulders ? face : back;
  });
}

/**
 * A block diagram for a question: `blocks` boxes in a row joined by a line, outlined in
 * `colour` on white.
 */
export function diagramPng(colour: string, blocks: number, width = 480, height = 200): Buffer {
  const ink = hex(colour);
  const paper: Rgb = [255, 255, 255];
  const slot = width / blocks;
  const boxW = slot * 0.6;
  const top = height * 0.3;
  const bottom = height * 0.7;
  const mid = height / 2;
  return encodePng(width, height, (x, y) => {
    const i = Math.floor(x / slot);
    const left = i * slot + (slot - boxW) / 2;
    const right = left + boxW;
    const inBox = x >= left && x <= right && y >= top && y <= bottom;
    const edge = inBox && (x - left < 3 || right - x < 3 || y - top < 3 || bottom - y < 3);
    const wire = !inBox && Math.abs(y - mid) < 2 && x > slot / 2 && x < width - slot / 2;
    return edge || wire ? ink : paper;
  });
}
