// Reports what the page costs before anything is clicked: the brotli size of
// the JavaScript the first route loads (entry plus its static imports), as a
// ratio of all the JavaScript the build emits, and checks that the HLS player,
// the PDF renderer, the resumable-upload client and the staff screens stay in
// lazy chunks. Then, per learner route (sign-in, learner home, catalog, player,
// exams, account), the JavaScript that route needs before its screen shows:
// the entry, the route's chunks and everything they import statically; and
// whether any of it is staff code.
// Fails nothing: it prints figures. Usage: node bench/web-bundle.mjs [dist folder]
import { readFileSync, readdirSync, statSync } from 'node:fs';
import { join, resolve, dirname, posix } from 'node:path';
import { brotliCompressSync, constants } from 'node:zlib';
import { fileURLToPath } from 'node:url';

const dist = process.argv[2]
  ? resolve(process.argv[2])
  : resolve(dirname(fileURLToPath(import.meta.url)), '../web/dist');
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
function staticClosure(starts) {
  const found = new Set();
  const queue = [...starts];
  while (queue.length) {
    const rel = queue.pop();
    if (found.has(rel)) continue;
    found.add(rel);
    const code = readFileSync(join(dist, rel), 'utf8');
    const statics = [
      ...code.matchAll(/(?:^|[;\n}])\s*import\s*["'](\.{1,2}\/[^"']+\.js)["']/g),
      ...code.matchAll(/\bfrom\s*["'](\.{1,2}\/[^"']+\.js)["']/g),
    ];
    for (const m of statics) queue.push(posix.normalize(posix.join(posix.dirname(rel), m[1])));
  }
  return found;
}
const initial = staticClosure(entries);

const allJs = walk(dist)
  .filter((f) => /\.m?js$/.test(f))
  .map((f) => f.slice(dist.length + 1));
const size = (list) => list.reduce((sum, rel) => sum + brotli(readFileSync(join(dist, rel))), 0);
const initialSize = size([...initial]);
const totalSize = size(allJs);

// Staff screens, by a text only each of them carries.
const staffMarkers = {
  'media library screen': /media-library-view/,
  'question editor rules': /Câu tự luận không có đáp án sẵn/,
  'test editor': /Mở rộng tất cả/,
  'analytics screen': /Không có lượt nào trong khoảng thời gian đã chọn\./,
  'learners screen': /Chưa được cấp quyền học nội dung nào\./,
  'classes screen': /Lớp chưa có nội dung nào/,
  'organizations screen': /Giảng viên và học viên của tổ chức\./,
  'users screen': /Tạo tài khoản hoặc tổ chức\. Chọn loại để bắt đầu\./,
  'settings screen': /Cấu hình chung của hệ thống cho tổ chức này\./,
  'staff home': /Thống kê 30 ngày/,
  'import dialog': /Không theo dõi được tiến trình import\./,
  'course editor': /Khoá học gồm các chương, mỗi chương chứa bài giảng và bài kiểm tra\./,
  'lecture editor': /Soạn nội dung bài giảng: video, slide PDF và bài kiểm tra đi kèm\./,
  'student progress screen': /Không tải được tiến độ học viên\./,
  'question bank': /Bộ từ khoá dùng để gắn phân loại/,
  'exam schedule administration': /Cấp thêm lượt cho học viên cần thi lại hoặc được ưu tiên\./,
  'exam results': /Khi học viên làm bài, kết quả sẽ xuất hiện tại đây\./,
  'requests screen': /Khi học viên xin làm bài, thêm lượt hoặc xem lại/,
  'broadcast screen': /Chỉ chủ tổ chức, giảng viên và quản trị viên nền tảng gửi được thông báo\./,
};

const markers = {
  'HLS player': /manifestLoadError/,
  'PDF renderer': /Invalid PDF binary data/,
  'resumable-upload client': /Tus-Resumable/,
  ...staffMarkers,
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

// Learner routes: the chunks (by the module that names them) that the route loads on top of
// the entry before its screen shows. Chunks the screen fetches later (widgets, the video and
// PDF libraries, dialogs) are not counted.
const learnerRoutes = [
  { name: 'sign-in', chunks: ['signInScreens'], target: 90 },
  { name: 'learner home', chunks: ['signedInFrame', 'learnerHomeScreen'], target: 150 },
  { name: 'registration', chunks: ['registerScreens'] },
  { name: 'catalog', chunks: ['signedInFrame', 'catalogChunk'] },
  { name: 'player', chunks: ['signedInFrame', 'playerChunk'] },
  { name: 'exams', chunks: ['signedInFrame', 'learnerExams'] },
  { name: 'account', chunks: ['signedInFrame', 'accountScreens'] },
];
const chunkFile = (name) =>
  allJs.find((rel) => new RegExp(`^assets/${name}-[\\w-]{8}\\.js$`).test(rel));
const staffChunks = new Map(
  allJs.flatMap((rel) => {
    const code = readFileSync(join(dist, rel), 'utf8');
    const hits = Object.keys(staffMarkers).filter((name) => staffMarkers[name].test(code));
    return hits.length ? [[rel, hits]] : [];
  }),
);
console.log('learner routes (brotli, entry + route chunks + their static imports)');
const pulls = [];
for (const route of learnerRoutes) {
  const missing = route.chunks.filter((name) => !chunkFile(name));
  if (missing.length) {
    console.log(`  ${route.name}: chunk ${missing.join(', ')} not found`);
    continue;
  }
  const files = staticClosure([...entries, ...route.chunks.map(chunkFile)]);
  const target = route.target ? ` (target ${route.target} KiB)` : '';
  console.log(
    `  ${route.name} route JavaScript: ${kib(size([...files]))} in ${files.size} file(s)${target}`,
  );
  for (const rel of files) {
    if (staffChunks.has(rel))
      pulls.push(
        `learner route ${route.name} pulls staff chunk ${rel} (${staffChunks.get(rel).join(', ')})`,
      );
  }
}
for (const line of pulls.length ? pulls : ['no learner route pulls staff code'])
  console.log(`  ${line}`);
