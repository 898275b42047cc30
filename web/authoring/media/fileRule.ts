// Which files the library takes, and how sizes read.

export type FileKind = 'video' | 'pdf' | 'image';

export const MAX_UPLOAD_BYTES = 524_288_000;

const KIND_BY_MIME: Record<string, FileKind> = {
  'video/mp4': 'video',
  'video/webm': 'video',
  'video/quicktime': 'video',
  'application/pdf': 'pdf',
  'image/jpeg': 'image',
  'image/png': 'image',
  'image/gif': 'image',
  'image/webp': 'image',
};

const MIME_BY_EXTENSION: Record<string, string> = {
  mp4: 'video/mp4',
  webm: 'video/webm',
  mov: 'video/quicktime',
  pdf: 'application/pdf',
  jpg: 'image/jpeg',
  jpeg: 'image/jpeg',
  png: 'image/png',
  gif: 'image/gif',
  webp: 'image/webp',
};

/** The chooser's `accept` list: the eight MIME types above. */
export const ACCEPTED_MIME_TYPES = Object.keys(KIND_BY_MIME).join(',');

export const KIND_LABELS: Record<FileKind, string> = {
  video: 'Video',
  pdf: 'PDF',
  image: 'Hình ảnh',
};

/** The file's MIME type, or the one its last extension stands for; null when neither is known. */
export function effectiveMimeType(file: { name: string; type: string }): string | null {
  if (KIND_BY_MIME[file.type]) return file.type;
  const dot = file.name.lastIndexOf('.');
  if (dot < 0) return null;
  return MIME_BY_EXTENSION[file.name.slice(dot + 1).toLowerCase()] ?? null;
}

export function fileKind(file: { name: string; type: string }): FileKind | null {
  const mime = effectiveMimeType(file);
  return mime ? (KIND_BY_MIME[mime] ?? null) : null;
}

/**
 * Why the file is refused, or null when it is accepted. Screens show the reason after "Tệp ".
 * The tests run in this order: kind unknown, wrong kind, too large, empty.
 */
export function fileRefusal(
  file: { name: string; type: string; size: number },
  expected?: FileKind,
): string | null {
  const kind = fileKind(file);
  if (!kind) return 'định dạng không được hỗ trợ';
  if (expected && kind !== expected) return `phải là ${KIND_LABELS[expected]}`;
  if (file.size > MAX_UPLOAD_BYTES) return 'vượt quá giới hạn 500 MB';
  if (file.size === 0) return 'trống.';
  return null;
}

/** "Tệp {reason}" with the first letter kept as the rule writes it. */
export function refusalMessage(reason: string): string {
  return `Tệp ${reason}`;
}

const UNITS = ['B', 'KB', 'MB', 'GB', 'TB'] as const;

/** 1536 → "1.5 KB", 524288000 → "500 MB". */
export function formatBytes(bytes: number): string {
  if (bytes < 1024) return `${bytes} B`;
  let value = bytes;
  let unit = 0;
  while (value >= 1024 && unit < UNITS.length - 1) {
    value /= 1024;
    unit += 1;
  }
  const shown = value < 10 ? Math.round(value * 10) / 10 : Math.round(value);
  return `${shown} ${UNITS[unit]}`;
}

/** The size as lists show it: 0 reads "—". */
export function sizeLabel(bytes: number): string {
  return bytes === 0 ? '—' : formatBytes(bytes);
}
