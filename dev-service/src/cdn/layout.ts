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
