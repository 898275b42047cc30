import { execFile } from 'node:child_process';
import { X509Certificate } from 'node:crypto';
import { existsSync } from 'node:fs';
import { mkdir, mkdtemp, readFile, rename, rm, writeFile } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import { promisify } from 'node:util';
import {
  AVATARS,
  CDN_FILES,
  coverPath,
  LARGE_PDF_PAGES,
  QUESTION_PICTURES,
  SAMPLE_VIDEO_SECONDS,
  SMALL_PDF_PAGES,
} from './layout.js';
import { writeSlidePdf, type Slide, type SlideImage } from './pdf.js';
import { avatarPng, diagramPng } from './png.js';

const run = promisify(execFile);

export const FONT_PATH = '/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf';

export interface CdnTls {
  caPath: string;
  key: Buffer;
  cert: Buffer;
}

/** Files of the local CDN: its certificates under `tls/`, what it serves under `www/`. */
export function cdnPaths(dir: string) {
  return { tls: join(dir, 'tls'), www: join(dir, 'www') };
}

/**
 * A development CA and a server certificate for the CDN host, made with the
 * openssl CLI once and reused while the server certificate has a week left.
 */
export async function ensureCertificates(dir: string, cdnHost: string): Promise<CdnTls> {
  const tls = cdnPaths(dir).tls;
  const caPath = join(tls, 'ca.pem');
  const certPath = join(tls, 'server.pem');
  const keyPath = join(tls, 'server.key');
  if (existsSync(caPath) && existsSync(certPath) && existsSync(keyPath)) {
    const cert = await readFile(certPath);
    const parsed = new X509Certificate(cert);
    const lastsAnotherWeek = Date.parse(parsed.validTo) > Date.now() + 7 * 24 * 3600 * 1000;
    if (lastsAnotherWeek && parsed.checkHost(cdnHost) !== undefined) {
      return { caPath, cert, key: await readFile(keyPath) };
    }
  }
  await mkdir(tls, { recursive: true });
  const work = await mkdtemp(join(tls, 'new-'));
  const ssl = (...args: string[]) => run('openssl', args, { cwd: work });
  // prettier-ignore
  await ssl(
    'req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-sha256', '-days', '3650',
    '-keyout', 'ca.key', '-out', 'ca.pem', '-subj', '/CN=Lumora development CA',
    '-addext', 'basicConstraints=critical,CA:TRUE',
    '-addext', 'keyUsage=critical,keyCertSign,cRLSign',
  );
  // prettier-ignore
  await ssl(
    'req', '-newkey', 'rsa:2048', '-nodes', '-keyout', 'server.key', '-out', 'server.csr',
    '-subj', `/CN=${cdnHost}`,
  );
  await writeFile(
    join(work, 'server.ext'),
    `subjectAltName=DNS:${cdnHost},DNS:localhost,IP:127.0.0.1\n` +
      'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature,keyEncipherment\n' +
      'extendedKeyUsage=serverAuth\n',
  );
  // Browsers refuse server certificates that live longer than 398 days.
  // prettier-ignore
  await ssl(
    'x509', '-req', '-in', 'server.csr', '-CA', 'ca.pem', '-CAkey', 'ca.key', '-CAcreateserial',
    '-sha256', '-days', '397', '-extfile', 'server.ext', '-out', 'server.pem',
  );
  for (const name of ['ca.key', 'ca.pem', 'server.key', 'server.pem']) {
    await rename(join(work, name), join(tls, name));
  }
  await rm(work, { recursive: true, force: true });
  return { caPath, cert: await readFile(certPath), key: await readFile(keyPath) };
}

/** Builds into a scratch folder and moves the result in place, so a killed run leaves nothing half-made. */
async function produce(
  target: string,
  make: (scratch: string) => Promise<void>,
  name = target.split('/').pop()!,
): Promise<void> {
  if (existsSync(target)) return;
  await mkdir(dirname(target), { recursive: true });
  const scratch = await mkdtemp(`${target}.tmp-`);
  try {
    await make(scratch);
    await rename(join(scratch, name), target);
  } finally {
    await rm(scratch, { recursive: true, force: true });
  }
}

const ffmpeg = (args: string[], cwd: string) =>
  run('ffmpeg', ['-hide_banner', '-loglevel', 'error', '-y', ...args], { cwd });

/** A test pattern with a tone, cut into 4-second HLS segments, plus an MP4 copy and a poster. */
async function ensureLecture(www: string): Promise<void> {
  const folder = join(www, dirname(CDN_FILES.hlsPlaylist));
  await produce(
    folder,
    async (scratch) => {
      const out = join(scratch, 'out');
      await mkdir(out);
      // prettier-ignore
      await ffmpeg(
      [
        '-f', 'lavfi', '-i', `testsrc2=size=640x360:rate=25:duration=${SAMPLE_VIDEO_SECONDS}`,
        '-f', 'lavfi', '-i', `sine=frequency=440:sample_rate=44100:duration=${SAMPLE_VIDEO_SECONDS}`,
        '-c:v', 'libx264', '-preset', 'veryfast', '-profile:v', 'main', '-pix_fmt', 'yuv420p',
        '-b:v', '140k', '-maxrate', '180k', '-bufsize', '360k',
        '-g', '100', '-keyint_min', '100', '-sc_threshold', '0',
        '-c:a', 'aac', '-b:a', '48k', '-ac', '1',
        '-f', 'hls', '-hls_time', '4', '-hls_playlist_type', 'vod',
        '-hls_segment_filename', 'seg_%03d.ts', 'index.m3u8',
      ],
      out,
    );
      await ffmpeg(
        ['-i', 'index.m3u8', '-c', 'copy', '-bsf:a', 'aac_adtstoasc', 'bai-giang.mp4'],
        out,
      );
      await ffmpeg(
        ['-ss', '2', '-i', 'bai-giang.mp4', '-frames:v', '1', '-q:v', '4', 'poster.jpg'],
        out,
      );
    },
    'out',
  );
}

/** Covers: a gradient per course, different for each. */
async function ensureCovers(www: string, slugs: readonly string[]): Promise<void> {
  const palette = [
    '0x1d4ed8',
    '0x7c3aed',
    '0xdb2777',
    '0x059669',
    '0xd97706',
    '0x0891b2',
    '0x4f46e5',
  ];
  await Promise.all(
    slugs.map((slug, i) =>
      produce(join(www, coverPath(slug)), async (scratch) => {
        // prettier-ignore
        await ffmpeg(
          [
            '-f', 'lavfi',
            '-i', `gradients=s=640x360:c0=${palette[i % palette.length]}:c1=0x0f172a:x0=0:y0=0:x1=640:y1=360:seed=${i + 1}:duration=1`,
            '-frames:v', '1', '-q:v', '5', `${slug}.jpg`,
          ],
          scratch,
        );
      }),
    ),
  );
}

/** A picture of a made-up chip floorplan: blocks of colour with noise, which does not compress. */
function floorplan(seed: number): SlideImage {
  const width = 200;
  const height = 150;
  const rgb = Buffer.alloc(width * height * 3);
  let state = seed * 2654435761;
  const next = () => {
    state = (state * 1103515245 + 12345) >>> 0;
    return state >>> 16;
  };
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const block = (Math.floor(x / 25) * 7 + Math.floor(y / 25) * 13 + seed) % 5;
      const base = [40 + block * 40, 90 + block * 25, 160 - block * 20];
      const at = (y * width + x) * 3;
      for (let c = 0; c < 3; c++) rgb[at + c] = Math.min(255, base[c]! + (next() % 48));
    }
  }
  return { width, height, rgb };
}

const TOPICS = [
  'Quy trình thiết kế vi mạch số',
  'Mô tả phần cứng bằng Verilog',
  'Kiểu dữ liệu wire, reg và vector',
  'Mạch tổ hợp: bộ cộng, bộ dồn kênh',
  'Mạch tuần tự và flip-flop',
  'Máy trạng thái hữu hạn',
  'Testbench và mô phỏng',
  'Tổng hợp logic và ràng buộc định thời',
];

function slides(pages: number, withPictures: boolean): Slide[] {
  return Array.from({ length: pages }, (_, i) => {
    const topic = TOPICS[i % TOPICS.length]!;
    const slide: Slide = {
      title: `${i + 1}. ${topic}`,
      lines: [
        `• Mục tiêu: nắm được ${topic.toLowerCase()} trong thiết kế ASIC.`,
        '• Thiết kế RTL được kiểm chứng bằng mô phỏng trước khi tổng hợp.',
        '• Ràng buộc định thời: chu kỳ xung nhịp, setup, hold và độ trễ đường truyền.',
        '• Ví dụ: always @(posedge clk) q <= d; — thanh ghi một bit.',
        '• Lưu ý: tránh chốt (latch) ngoài ý muốn trong khối always tổ hợp.',
        '• Bài tập: viết mô-đun đếm 4 bit có tín hiệu đặt lại đồng bộ.',
        `• Ghi chú trang ${i + 1}: đọc thêm tài liệu tham khảo của học phần.`,
      ],
    };
    // Every tenth slide carries a picture, which is what makes the handbook large.
    if (withPictures && i % 10 === 0) slide.image = floorplan(i + 1);
    return slide;
  });
}

async function ensurePdfs(www: string): Promise<void> {
  await produce(join(www, CDN_FILES.smallPdf), async (scratch) =>
    writeFile(
      join(scratch, CDN_FILES.smallPdf.split('/').pop()!),
      writeSlidePdf(slides(SMALL_PDF_PAGES, false), FONT_PATH, 'Tổng quan vi mạch số'),
    ),
  );
  await produce(join(www, CDN_FILES.largePdf), async (scratch) =>
    writeFile(
      join(scratch, CDN_FILES.largePdf.split('/').pop()!),
      writeSlidePdf(slides(LARGE_PDF_PAGES, true), FONT_PATH, 'Giáo trình Verilog'),
    ),
  );
}

/** A stand-in for the outside video service's embeddable player: plays the MP4 and speaks player.js. */
const EMBED_PAGE = `<!doctype html>
<html lang="vi"><head><meta charset="utf-8"><title>Trình phát video</title>
<style>html,body{margin:0;height:100%;background:#000}video{width:100%;height:100%}</style></head>
<body><video id="v" controls playsinline src="/${CDN_FILES.mp4}"></video>
<script>
const video = document.getElementById('v');
const listening = new Set();
const send = (event, value) => parent.postMessage(JSON.stringify({ context: 'player.js', version: '0.0.11', event, value }), '*');
window.addEventListener('message', (e) => {
  let m; try { m = JSON.parse(e.data); } catch { return; }
  if (!m || m.context !== 'player.js') return;
  if (m.method === 'addEventListener') listening.add(m.value);
  if (m.method === 'setCurrentTime') video.currentTime = Number(m.value) || 0;
  if (m.method === 'play') video.play();
  if (m.method === 'pause') video.pause();
});
for (const name of ['play', 'ended']) video.addEventListener(name, () => listening.has(name) && send(name));
video.addEventListener('timeupdate', () => listening.has('timeupdate') &&
  send('timeupdate', { seconds: video.currentTime, duration: video.duration }));
send('ready');
</script></body></html>
`;

/** Question pictures and profile pictures: small PNGs written by code. */
export async function ensurePictures(www: string): Promise<void> {
  const pictures = [
    ...Object.values(QUESTION_PICTURES).map((p) => ({
      path: p.path,
      bytes: () => diagramPng(p.colour, p.blocks),
    })),
    ...Object.values(AVATARS).map((a) => ({ path: a.path, bytes: () => avatarPng(a.colour) })),
  ];
  await Promise.all(
    pictures.map(({ path, bytes }) =>
      produce(join(www, path), (scratch) =>
        writeFile(join(scratch, path.split('/').pop()!), bytes()),
      ),
    ),
  );
}

/** Everything the CDN serves; made at first start and kept under `www/`. */
export async function ensureMedia(dir: string, courseSlugs: readonly string[]): Promise<void> {
  const { www } = cdnPaths(dir);
  await mkdir(www, { recursive: true });
  const embed = join(www, CDN_FILES.embedPage);
  if (!existsSync(embed)) {
    await mkdir(dirname(embed), { recursive: true });
    await writeFile(embed, EMBED_PAGE);
  }
  await Promise.all([
    ensureLecture(www),
    ensureCovers(www, courseSlugs),
    ensurePdfs(www),
    ensurePictures(www),
  ]);
}
