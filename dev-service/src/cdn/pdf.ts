import { readFileSync } from 'node:fs';
import { deflateSync } from 'node:zlib';

/**
 * A small PDF writer for slide decks with Vietnamese text. Latin-1 base
 * fonts lack most Vietnamese letters, so a TrueType font is embedded as a
 * CID font and text is written as glyph ids.
 */

interface TrueTypeFont {
  data: Buffer;
  unitsPerEm: number;
  ascent: number;
  descent: number;
  bbox: [number, number, number, number];
  glyphOf(codePoint: number): number;
  advanceOf(glyph: number): number;
}

function parseTrueType(data: Buffer): TrueTypeFont {
  const tables = new Map<string, number>();
  const count = data.readUInt16BE(4);
  for (let i = 0; i < count; i++) {
    const at = 12 + i * 16;
    tables.set(data.toString('latin1', at, at + 4), data.readUInt32BE(at + 8));
  }
  const table = (tag: string) => {
    const offset = tables.get(tag);
    if (offset === undefined) throw new Error(`font has no ${tag} table`);
    return offset;
  };
  const head = table('head');
  const hhea = table('hhea');
  const hmtx = table('hmtx');
  const metricCount = data.readUInt16BE(hhea + 34);

  // Unicode BMP mapping (platform 3, encoding 1), format 4.
  const cmap = table('cmap');
  let format4 = -1;
  for (let i = 0; i < data.readUInt16BE(cmap + 2); i++) {
    const at = cmap + 4 + i * 8;
    if (data.readUInt16BE(at) === 3 && data.readUInt16BE(at + 2) === 1) {
      format4 = cmap + data.readUInt32BE(at + 4);
    }
  }
  if (format4 < 0 || data.readUInt16BE(format4) !== 4) throw new Error('font lacks a BMP cmap');
  const segments = data.readUInt16BE(format4 + 6) / 2;
  const ends = format4 + 14;
  const starts = ends + segments * 2 + 2;
  const deltas = starts + segments * 2;
  const rangeOffsets = deltas + segments * 2;

  return {
    data,
    unitsPerEm: data.readUInt16BE(head + 18),
    ascent: data.readInt16BE(hhea + 4),
    descent: data.readInt16BE(hhea + 6),
    bbox: [
      data.readInt16BE(head + 36),
      data.readInt16BE(head + 38),
      data.readInt16BE(head + 40),
      data.readInt16BE(head + 42),
    ],
    glyphOf(code) {
      for (let i = 0; i < segments; i++) {
        if (data.readUInt16BE(ends + i * 2) < code) continue;
        const start = data.readUInt16BE(starts + i * 2);
        if (start > code) return 0;
        const delta = data.readUInt16BE(deltas + i * 2);
        const rangeAt = rangeOffsets + i * 2;
        const range = data.readUInt16BE(rangeAt);
        if (range === 0) return (code + delta) & 0xffff;
        const glyph = data.readUInt16BE(rangeAt + range + (code - start) * 2);
        return glyph === 0 ? 0 : (glyph + delta) & 0xffff;
      }
      return 0;
    },
    advanceOf(glyph) {
      return data.readUInt16BE(hmtx + Math.min(glyph, metricCount - 1) * 4);
    },
  };
}

const KEPT_TABLES = [
  'OS/2',
  'cmap',
  'cvt ',
  'fpgm',
  'glyf',
  'head',
  'hhea',
  'hmtx',
  'loca',
  'maxp',
  'name',
  'post',
  'prep',
];

/**
 * The font with the outlines of the used glyphs only (and the glyphs they are
 * built from); every other glyph is left empty, so glyph ids stay the same
 * and a few-page deck does not carry the whole font.
 */
export function subsetTrueType(data: Buffer, used: Iterable<number>): Buffer {
  const tables = new Map<string, { offset: number; length: number }>();
  for (let i = 0; i < data.readUInt16BE(4); i++) {
    const at = 12 + i * 16;
    tables.set(data.toString('latin1', at, at + 4), {
      offset: data.readUInt32BE(at + 8),
      length: data.readUInt32BE(at + 12),
    });
  }
  const head = tables.get('head')!;
  const glyf = tables.get('glyf')!;
  const loca = tables.get('loca')!;
  const glyphCount = data.readUInt16BE(tables.get('maxp')!.offset + 4);
  const longOffsets = data.readInt16BE(head.offset + 50) === 1;
  const glyphRange = (g: number): [number, number] =>
    longOffsets
      ? [data.readUInt32BE(loca.offset + g * 4), data.readUInt32BE(loca.offset + g * 4 + 4)]
      : [
          data.readUInt16BE(loca.offset + g * 2) * 2,
          data.readUInt16BE(loca.offset + g * 2 + 2) * 2,
        ];

  const keep = new Set<number>([0]);
  const pending = [...used];
  while (pending.length > 0) {
    const g = pending.pop()!;
    if (g >= glyphCount || keep.has(g)) continue;
    keep.add(g);
    const [start, end] = glyphRange(g);
    if (end <= start || data.readInt16BE(glyf.offset + start) >= 0) continue;
    // Composite glyph: follow its components.
    let at = glyf.offset + start + 10;
    for (;;) {
      const flags = data.readUInt16BE(at);
      pending.push(data.readUInt16BE(at + 2));
      at += 4 + (flags & 0x0001 ? 4 : 2);
      if (flags & 0x0008) at += 2;
      else if (flags & 0x0040) at += 4;
      else if (flags & 0x0080) at += 8;
      if (!(flags & 0x0020)) break;
    }
  }

  const outlines: Buffer[] = [];
  const newLoca = Buffer.alloc((glyphCount + 1) * 4);
  let size = 0;
  for (let g = 0; g < glyphCount; g++) {
    newLoca.writeUInt32BE(size, g * 4);
    if (!keep.has(g)) continue;
    const [start, end] = glyphRange(g);
    const outline = data.subarray(glyf.offset + start, glyf.offset + end);
    const padded = Buffer.alloc((outline.length + 3) & ~3);
    outline.copy(padded);
    outlines.push(padded);
    size += padded.length;
  }
  newLoca.writeUInt32BE(size, glyphCount * 4);
  const newHead = Buffer.from(data.subarray(head.offset, head.offset + head.length));
  newHead.writeInt16BE(1, 50);
  newHead.writeUInt32BE(0, 8);

  const bodies = new Map<string, Buffer>();
  for (const tag of KEPT_TABLES) {
    const entry = tables.get(tag);
    if (!entry) continue;
    bodies.set(tag, data.subarray(entry.offset, entry.offset + entry.length));
  }
  bodies.set('glyf', Buffer.concat(outlines));
  bodies.set('loca', newLoca);
  bodies.set('head', newHead);

  const tags = [...bodies.keys()].sort();
  const directory = Buffer.alloc(12 + tags.length * 16);
  directory.writeUInt32BE(0x00010000, 0);
  directory.writeUInt16BE(tags.length, 4);
  const power = 2 ** Math.floor(Math.log2(tags.length));
  directory.writeUInt16BE(power * 16, 6);
  directory.writeUInt16BE(Math.log2(power), 8);
  directory.writeUInt16BE(tags.length * 16 - power * 16, 10);
  const checksum = (bytes: Buffer) => {
    let sum = 0;
    for (let i = 0; i < bytes.length; i += 4) {
      sum =
        (sum +
          (((bytes[i] ?? 0) << 24) |
            ((bytes[i + 1] ?? 0) << 16) |
            ((bytes[i + 2] ?? 0) << 8) |
            (bytes[i + 3] ?? 0))) >>>
        0;
    }
    return sum;
  };
  const parts: Buffer[] = [directory];
  let offset = directory.length;
  tags.forEach((tag, i) => {
    const body = bodies.get(tag)!;
    const at = 12 + i * 16;
    directory.write(tag, at, 'latin1');
    directory.writeUInt32BE(checksum(body), at + 4);
    directory.writeUInt32BE(offset, at + 8);
    directory.writeUInt32BE(body.length, at + 12);
    const padded = Buffer.alloc((body.length + 3) & ~3);
    body.copy(padded);
    parts.push(padded);
    offset += padded.length;
  });
  return Buffer.concat(parts);
}

export interface SlideImage {
  width: number;
  height: number;
  /** Raw RGB, 8 bits a channel. */
  rgb: Buffer;
}

export interface Slide {
  title: string;
  lines: string[];
  image?: SlideImage;
}

const PAGE_WIDTH = 842;
const PAGE_HEIGHT = 595;

/** Writes a landscape A4 deck, one slide a page, in the given TrueType font. */
export function writeSlidePdf(slides: Slide[], fontPath: string, docTitle: string): Buffer {
  const font = parseTrueType(readFileSync(fontPath));
  const scale = 1000 / font.unitsPerEm;
  const used = new Map<number, number>(); // glyph → code point

  const encode = (text: string): string => {
    let hex = '';
    for (const char of text.normalize('NFC')) {
      const code = char.codePointAt(0)!;
      const glyph = code > 0xffff ? 0 : font.glyphOf(code);
      if (!used.has(glyph)) used.set(glyph, code);
      hex += glyph.toString(16).padStart(4, '0');
    }
    return `<${hex}>`;
  };
  const text = (x: number, y: number, size: number, value: string) =>
    `BT /F1 ${size} Tf ${x} ${y} Td ${encode(value)} Tj ET\n`;

  const objects: (Buffer | string)[] = [];
  const add = (body: Buffer | string) => objects.push(body); // the new object's number
  const stream = (dict: string, bytes: Buffer) =>
    Buffer.concat([
      Buffer.from(`<< ${dict} /Length ${bytes.length} >>\nstream\n`, 'latin1'),
      bytes,
      Buffer.from('\nendstream', 'latin1'),
    ]);

  const catalog = add('');
  const pages = add('');
  const type0 = add('');
  const pageIds: number[] = [];

  slides.forEach((slide, index) => {
    let content =
      `0.11 0.23 0.54 rg 0 ${PAGE_HEIGHT - 90} ${PAGE_WIDTH} 90 re f\n` +
      `1 1 1 rg ${text(40, PAGE_HEIGHT - 58, 26, slide.title)}` +
      `0.15 0.15 0.2 rg\n`;
    let y = PAGE_HEIGHT - 140;
    for (const line of slide.lines) {
      content += text(56, y, 15, line);
      y -= 24;
    }
    const resources: string[] = [`/Font << /F1 ${type0} 0 R >>`];
    if (slide.image) {
      const { width, height, rgb } = slide.image;
      const image = add(
        stream(
          `/Type /XObject /Subtype /Image /Width ${width} /Height ${height} /ColorSpace /DeviceRGB /BitsPerComponent 8`,
          rgb,
        ),
      );
      resources.push(`/XObject << /Im1 ${image} 0 R >>`);
      content += `q 300 0 0 ${Math.round((300 * height) / width)} ${PAGE_WIDTH - 340} 60 cm /Im1 Do Q\n`;
    }
    content += `0.45 0.45 0.5 rg ${text(PAGE_WIDTH - 140, 24, 10, `${docTitle} · ${index + 1}/${slides.length}`)}`;
    const contentId = add(stream('', Buffer.from(content, 'latin1')));
    pageIds.push(
      add(
        `<< /Type /Page /Parent ${pages} 0 R /MediaBox [0 0 ${PAGE_WIDTH} ${PAGE_HEIGHT}] ` +
          `/Resources << ${resources.join(' ')} >> /Contents ${contentId} 0 R >>`,
      ),
    );
  });

  const glyphs = [...used.keys()].sort((a, b) => a - b);
  const widths = glyphs.map((g) => `${g} [${Math.round(font.advanceOf(g) * scale)}]`).join(' ');
  const program = subsetTrueType(font.data, glyphs);
  const fontFile = add(
    stream(`/Length1 ${program.length} /Filter /FlateDecode`, deflateSync(program)),
  );
  const [x0, y0, x1, y1] = font.bbox.map((v) => Math.round(v * scale));
  const descriptor = add(
    `<< /Type /FontDescriptor /FontName /DejaVuSans /Flags 32 /FontBBox [${x0} ${y0} ${x1} ${y1}] ` +
      `/ItalicAngle 0 /Ascent ${Math.round(font.ascent * scale)} /Descent ${Math.round(font.descent * scale)} ` +
      `/CapHeight ${Math.round(font.ascent * scale)} /StemV 80 /FontFile2 ${fontFile} 0 R >>`,
  );
  const cidFont = add(
    `<< /Type /Font /Subtype /CIDFontType2 /BaseFont /DejaVuSans ` +
      `/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> ` +
      `/FontDescriptor ${descriptor} 0 R /W [${widths}] /CIDToGIDMap /Identity >>`,
  );
  // Lets viewers copy and search the Vietnamese text.
  const hex4 = (n: number) => n.toString(16).padStart(4, '0');
  let cmap =
    '/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CIDSystemInfo ' +
    '<< /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def /CMapName /Adobe-Identity-UCS def ' +
    '/CMapType 2 def 1 begincodespacerange <0000> <FFFF> endcodespacerange\n';
  for (let i = 0; i < glyphs.length; i += 100) {
    const chunk = glyphs.slice(i, i + 100);
    cmap += `${chunk.length} beginbfchar\n`;
    for (const g of chunk) cmap += `<${hex4(g)}> <${hex4(used.get(g)!)}>\n`;
    cmap += 'endbfchar\n';
  }
  cmap += 'endcmap CMapName currentdict /CMap defineresource pop end end';
  const toUnicode = add(stream('', Buffer.from(cmap, 'latin1')));

  objects[type0 - 1] =
    `<< /Type /Font /Subtype /Type0 /BaseFont /DejaVuSans /Encoding /Identity-H ` +
    `/DescendantFonts [${cidFont} 0 R] /ToUnicode ${toUnicode} 0 R >>`;
  objects[pages - 1] =
    `<< /Type /Pages /Kids [${pageIds.map((id) => `${id} 0 R`).join(' ')}] /Count ${pageIds.length} >>`;
  objects[catalog - 1] = `<< /Type /Catalog /Pages ${pages} 0 R >>`;

  const parts: Buffer[] = [Buffer.from('%PDF-1.7\n%\xe2\xe3\xcf\xd3\n', 'latin1')];
  let offset = parts[0]!.length;
  const offsets: number[] = [];
  objects.forEach((body, index) => {
    const bytes = Buffer.concat([
      Buffer.from(`${index + 1} 0 obj\n`, 'latin1'),
      typeof body === 'string' ? Buffer.from(body, 'latin1') : body,
      Buffer.from('\nendobj\n', 'latin1'),
    ]);
    offsets.push(offset);
    offset += bytes.length;
    parts.push(bytes);
  });
  let xref = `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
  for (const at of offsets) xref += `${at.toString().padStart(10, '0')} 00000 n \n`;
  xref += `trailer\n<< /Size ${objects.length + 1} /Root ${catalog} 0 R >>\nstartxref\n${offset}\n%%EOF\n`;
  parts.push(Buffer.from(xref, 'latin1'));
  return Buffer.concat(parts);
}
