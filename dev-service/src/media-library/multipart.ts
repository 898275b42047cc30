// A small reader for multipart/form-data bodies: the stand-in only needs named parts and files.
import type { LibraryType } from './library.js';

export interface FormPart {
  name: string;
  fileName: string | null;
  contentType: string;
  data: Buffer;
}

export function parseMultipart(contentType: string, body: Buffer): FormPart[] {
  const match = /boundary=(?:"([^"]+)"|([^;]+))/i.exec(contentType);
  const boundary = match?.[1] ?? match?.[2];
  if (!boundary) return [];
  const delimiter = Buffer.from(`--${boundary}`);
  const parts: FormPart[] = [];
  let start = body.indexOf(delimiter);
  while (start >= 0) {
    const headerStart = start + delimiter.length;
    // "--" after the delimiter closes the form.
    if (body.subarray(headerStart, headerStart + 2).toString() === '--') break;
    const headerEnd = body.indexOf('\r\n\r\n', headerStart);
    if (headerEnd < 0) break;
    const next = body.indexOf(delimiter, headerEnd + 4);
    if (next < 0) break;
    const headers = body.subarray(headerStart + 2, headerEnd).toString('utf8');
    // The part's data ends before the CRLF that precedes the next delimiter.
    const data = body.subarray(headerEnd + 4, next - 2);
    const disposition = /content-disposition:([^\r\n]*)/i.exec(headers)?.[1] ?? '';
    const name = /\bname="([^"]*)"/i.exec(disposition)?.[1];
    const fileName = /\bfilename="([^"]*)"/i.exec(disposition)?.[1] ?? null;
    const type = /content-type:\s*([^\r\n]*)/i.exec(headers)?.[1]?.trim() ?? '';
    if (name !== undefined)
      parts.push({ name, fileName, contentType: type, data: Buffer.from(data) });
    start = next;
  }
  return parts;
}

const TYPE_BY_MIME: Record<string, LibraryType> = {
  'video/mp4': 'video',
  'video/webm': 'video',
  'video/quicktime': 'video',
  'application/pdf': 'pdf',
  'image/jpeg': 'image',
  'image/png': 'image',
  'image/gif': 'image',
  'image/webp': 'image',
};
const TYPE_BY_EXTENSION: Record<string, LibraryType> = {
  mp4: 'video',
  webm: 'video',
  mov: 'video',
  pdf: 'pdf',
  jpg: 'image',
  jpeg: 'image',
  png: 'image',
  gif: 'image',
  webp: 'image',
};

/** The library type of a file from its MIME type, else its last extension; null when unknown. */
export function fileTypeOf(fileName: string, mimeType: string): LibraryType | null {
  const byMime = TYPE_BY_MIME[mimeType];
  if (byMime) return byMime;
  const dot = fileName.lastIndexOf('.');
  return dot < 0 ? null : (TYPE_BY_EXTENSION[fileName.slice(dot + 1).toLowerCase()] ?? null);
}
