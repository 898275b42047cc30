/**
 * What the local CDN serves, by path. The seed points media entries at these
 * files and the CDN generates them at first start.
 */
export const CDN_FILES = {
  /** HLS lecture: test pattern with a tone, 4 s segments. */
  hlsPlaylist: 'video/mau-bai-giang/index.m3u8',
  /** The same lecture as one MP4, for the embedded-player page. */
  mp4: 'video/mau-bai-giang/bai-giang.mp4',
  poster: 'video/mau-bai-giang/poster.jpg',
  embedPage: 'embed/mau-bai-giang.html',
  /** A few pages of Vietnamese text, well under 512 KiB. */
  smallPdf: 'docs/slide-tong-quan-vi-mach.pdf',
  /** Many pages, over 512 KiB, so viewers read it in ranges. */
  largePdf: 'docs/giao-trinh-verilog.pdf',
} as const;

export const SAMPLE_VIDEO_SECONDS = 24;
export const SMALL_PDF_PAGES = 4;
export const LARGE_PDF_PAGES = 80;

/** Cover pictures, one per course slug. */
export const coverPath = (slug: string) => `covers/${slug}.jpg`;

/** Question pictures, drawn by code: a row of `blocks` boxes in `colour`. */
export const QUESTION_PICTURES = {
  sequentialBlocks: { path: 'questions/khoi-tuan-tu.png', colour: '#2563eb', blocks: 3 },
  stateMachine: { path: 'questions/may-trang-thai.png', colour: '#db2777', blocks: 4 },
} as const;

/** Profile pictures of the demo accounts, by e-mail, drawn by code in their colour. */
export const AVATARS: Readonly<Record<string, { path: string; colour: string }>> = {
  'le.thu@lumora.vn': { path: 'avatars/le-thu.png', colour: '#7c3aed' },
  'vo.lan@lumora.vn': { path: 'avatars/vo-lan.png', colour: '#059669' },
  'pham.nam@lumora.vn': { path: 'avatars/pham-nam.png', colour: '#d97706' },
  'hocvien.an@lumora.vn': { path: 'avatars/hocvien-an.png', colour: '#0891b2' },
  'hocvien.binh@lumora.vn': { path: 'avatars/hocvien-binh.png', colour: '#4f46e5' },
};
