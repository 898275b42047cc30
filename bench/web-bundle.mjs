// Reports what the page costs before anything is clicked: the brotli size of
// the JavaScript the first route loads (entry plus its static imports), as a
// ratio of all the JavaScript the build emits, and checks that the HLS player,
// the PDF renderer, the resumable-upload client and the staff screens stay in
// lazy chunks.
// Fails nothing: it prints figures.
import { readFileSync, readdirSync, statSync } from 'node:fs';
import { join, resolve, dirname, posix } from 'node:path';
import { brotliCompressSync, constants } from 'node:zlib';
import { fileURLToPath } from 'node:url';

const dist = resolve(dirname(fileURLToPath(import.meta.url)), '../web/dist');
const brotli = (buf) =>
  brotliCompressSync(buf, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
const kib = (n) => (n / 1024).toFixed(1) + ' KiB';

function walk(dir) {
  return readdirSync(dir).flatMap((name) => {
    const full = join(dir, name);
    return statSync(full).isDirectory() ? walk(full) : [full];
  });
}

const html = readFileSync(join(dist, 'index.html'), 'utf8');
const entries = [
  ...html.matchAll(/<(?:script[^>]*src|link[^>]*rel="modulepreload"[^>]*href)="([^"]+\.js)"/g),
].map((m) => m[1].replace(/^\//, ''));

// Follow static imports only; `import("…")` marks a lazy chunk.
const initial = new Set();
const queue = [...entries];
while (queue.length) {
  const rel = queue.pop();
  if (initial.has(rel)) continue;
  initial.add(rel);
  const code = readFileSync(join(dist, rel), 'utf8');
  const statics = [
    ...code.matchAll(/(?:^|[;\n}])\s*import\s*["'](\.{1,2}\/[^"']+\.js)["']/g),
    ...code.matchAll(/\bfrom\s*["'](\.{1,2}\/[^"']+\.js)["']/g),
  ];
  for (const m of statics) queue.push(posix.normalize(posix.join(posix.dirname(rel), m[1])));
}

const allJs = walk(dist)
  .filter((f) => /\.m?js$/.test(f))
  .map((f) => f.slice(dist.length + 1));
const size = (list) => list.reduce((sum, rel) => sum + brotli(readFileSync(join(dist, rel))), 0);
const initialSize = size([...initial]);
const totalSize = size(allJs);

const markers = {
  'HLS player': /manifestLoadError/,
  'PDF renderer': /Invalid PDF binary data/,
  'resumable-upload client': /Tus-Resumable/,
  // Staff screens, by a text only each of them carries.
  'media library screen': /media-library-view/,
  'question editor rules': /Câu tự luận không có đáp án sẵn/,
  'test editor': /Mở rộng tất cả/,
  'reorderable list': /tay nắm kéo thả/,
};

console.log('page bundle (brotli, quality 11)');
console.log(`  initial route JavaScript: ${kib(initialSize)} in ${initial.size} file(s)`);
console.log(`  all JavaScript:           ${kib(totalSize)} in ${allJs.length} file(s)`);
console.log(`  ratio initial/all:        ${(initialSize / totalSize).toFixed(3)}`);
for (const [name, re] of Object.entries(markers)) {
  const where = allJs.filter((rel) => re.test(readFileSync(join(dist, rel), 'utf8')));
  const eager = where.filter((rel) => initial.has(rel));
  const state =
    where.length === 0
      ? 'not built yet'
      : eager.length
        ? `IN THE INITIAL ROUTE (${eager.join(', ')})`
        : `lazy (${where.join(', ')})`;
  console.log(`  ${name}: ${state}`);
}
console.log(`  files in web/dist: ${walk(dist).length}`);
