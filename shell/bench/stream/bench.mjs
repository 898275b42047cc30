// See run.sh. Needs a development build of the shell (it reads the CDN settings and the
// page address from the environment), ffmpeg, openssl and Xvfb.
import { execFileSync, spawn } from 'node:child_process';
import { closeSync, existsSync, mkdtempSync, openSync, readFileSync, rmSync, statSync, createReadStream, ftruncateSync, writeSync } from 'node:fs';
import { createServer } from 'node:http';
import { createServer as createHttpsServer, request as httpsRequest } from 'node:https';
import { request as httpRequest } from 'node:http';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = resolve(fileURLToPath(new URL('.', import.meta.url)), '../../..');
const binary = resolve(process.argv[2] ?? join(root, 'build/lumora'));
const CDN = 'media.bench.lumora';
const FILE_PATH = '/bench/lon-1gib.mp4';
const SIZE = 1024 ** 3;
const SEEKS = 16;
const SEEK_BYTES = 8 * 1024 * 1024;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const mib = (kib) => kib / 1024;

if (!existsSync(binary)) {
  console.error(`stream bench: shell missing at ${binary}`);
  process.exit(1);
}

async function display() {
  if (process.env.DISPLAY) return { name: process.env.DISPLAY, stop() {} };
  for (let n = 250; n < 350; n++) {
    if (existsSync(`/tmp/.X11-unix/X${n}`) || existsSync(`/tmp/.X${n}-lock`)) continue;
    const x = spawn('Xvfb', [`:${n}`, '-screen', '0', '1280x900x24', '-nolisten', 'tcp'], { stdio: 'ignore' });
    for (let i = 0; i < 100 && !existsSync(`/tmp/.X11-unix/X${n}`); i++) await sleep(50);
    return { name: `:${n}`, stop: () => x.kill() };
  }
  throw new Error('no free X display');
}

// A 10 s clip with its index at the front, followed by a sparse `free` box up to 1 GiB:
// a valid MP4 of that size that takes almost no disk and no time to make.
function makeVideo(dir) {
  const clip = join(dir, 'clip.mp4');
  // prettier-ignore
  execFileSync('ffmpeg', [
    '-hide_banner', '-loglevel', 'error', '-y',
    '-f', 'lavfi', '-i', 'testsrc2=size=640x360:rate=25:duration=10',
    '-f', 'lavfi', '-i', 'sine=frequency=440:sample_rate=44100:duration=10',
    '-c:v', 'libx264', '-preset', 'veryfast', '-pix_fmt', 'yuv420p', '-g', '25',
    '-c:a', 'aac', '-b:a', '48k', '-movflags', '+faststart', clip,
  ]);
  const bytes = readFileSync(clip);
  const file = join(dir, 'lon-1gib.mp4');
  const fd = openSync(file, 'w');
  writeSync(fd, bytes);
  const header = Buffer.alloc(8);
  header.writeUInt32BE(SIZE - bytes.length, 0);
  header.write('free', 4, 'latin1');
  writeSync(fd, header);
  ftruncateSync(fd, SIZE);
  closeSync(fd);
  return file;
}

function makeTls(dir) {
  const ssl = (...args) => execFileSync('openssl', args, { cwd: dir, stdio: 'ignore' });
  // prettier-ignore
  ssl('req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-sha256', '-days', '2', '-keyout', 'ca.key', '-out', 'ca.pem',
    '-subj', '/CN=Lumora bench CA', '-addext', 'basicConstraints=critical,CA:TRUE', '-addext', 'keyUsage=critical,keyCertSign');
  ssl('req', '-newkey', 'rsa:2048', '-nodes', '-keyout', 'server.key', '-out', 'server.csr', '-subj', `/CN=${CDN}`);
  execFileSync('sh', ['-c', `printf 'subjectAltName=DNS:${CDN}\\nextendedKeyUsage=serverAuth\\n' > server.ext`], { cwd: dir });
  // prettier-ignore
  ssl('x509', '-req', '-in', 'server.csr', '-CA', 'ca.pem', '-CAkey', 'ca.key', '-CAcreateserial', '-days', '2',
    '-extfile', 'server.ext', '-out', 'server.pem');
  return { ca: join(dir, 'ca.pem'), key: readFileSync(join(dir, 'server.key')), cert: readFileSync(join(dir, 'server.pem')) };
}

// The CDN stand-in: the file with Range, streamed from disk.
function startCdn(tls, file) {
  const size = statSync(file).size;
  const server = createHttpsServer({ key: tls.key, cert: tls.cert }, (req, res) => {
    if (new URL(req.url, 'https://x').pathname !== FILE_PATH) return res.writeHead(404).end();
    const headers = { 'Content-Type': 'video/mp4', 'Accept-Ranges': 'bytes' };
    let [first, last] = [0, size - 1];
    const range = /^bytes=(\d*)-(\d*)$/.exec(req.headers.range ?? '');
    let status = 200;
    if (range) {
      if (range[1] === '') [first, last] = [Math.max(0, size - Number(range[2])), size - 1];
      else [first, last] = [Number(range[1]), range[2] === '' ? size - 1 : Math.min(Number(range[2]), size - 1)];
      if (first > last || first >= size) return res.writeHead(416, { 'Content-Range': `bytes */${size}` }).end();
      status = 206;
      headers['Content-Range'] = `bytes ${first}-${last}/${size}`;
    }
    headers['Content-Length'] = String(last - first + 1);
    res.writeHead(status, headers);
    if (req.method === 'HEAD') return res.end();
    createReadStream(file, { start: first, end: last, highWaterMark: 256 * 1024 }).pipe(res);
  });
  return new Promise((r) => server.listen(0, '127.0.0.1', () => r(server)));
}

// The page the shell opens: asks for the endpoint, plays the file from it, seeks, and reports.
const page = `<!doctype html><meta charset="utf-8"><body><video muted playsinline></video><script>
const report = (what, value) => fetch('/report', { method: 'POST', body: JSON.stringify({ what, value }) });
(async () => {
  try {
    const { base } = await window.__LUMORA_BRIDGE__.invoke('media_stream_base', {});
    await report('base', base);
    const video = document.querySelector('video');
    video.addEventListener('error', () => report('error', video.error && video.error.code));
    video.src = base + '${FILE_PATH}';
    await video.play();
    await new Promise((r) => video.addEventListener('timeupdate', function on() { if (video.currentTime > 1) { video.removeEventListener('timeupdate', on); r(); } }));
    await new Promise((r) => { video.addEventListener('seeked', r, { once: true }); video.currentTime = 7; });
    await new Promise((r) => video.addEventListener('timeupdate', function on() { if (video.currentTime > 7.5) { video.removeEventListener('timeupdate', on); r(); } }));
    video.pause();
    await report('played', video.currentTime);
  } catch (e) {
    await report('error', String(e && e.message || e));
  }
})();
</script>`;

function startPage(onReport) {
  const server = createServer((req, res) => {
    if (req.url === '/report') {
      let body = '';
      req.on('data', (d) => (body += d));
      req.on('end', () => {
        onReport(JSON.parse(body));
        res.end();
      });
      return;
    }
    res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' }).end(page);
  });
  return new Promise((r) => server.listen(0, '127.0.0.1', () => r(server)));
}

function status(pid, field) {
  const m = new RegExp(`^${field}:\\s+(\\d+) kB`, 'm').exec(readFileSync(`/proc/${pid}/status`, 'utf8'));
  return m ? Number(m[1]) : NaN;
}

// Reads an answer to its end, counting bytes; consumption pace is the client's, as the element's is.
function get(request, url, options) {
  return new Promise((resolvePromise, reject) => {
    const t0 = performance.now();
    const req = request(url, options, (res) => {
      let bytes = 0;
      res.on('data', (d) => (bytes += d.length));
      res.on('end', () => resolvePromise({ status: res.statusCode, headers: res.headers, bytes, seconds: (performance.now() - t0) / 1000 }));
      res.on('error', reject);
    });
    req.on('error', reject);
    req.end();
  });
}

async function main() {
  const work = mkdtempSync(join(tmpdir(), 'lumora-stream-bench-'));
  const x = await display();
  let shell;
  const servers = [];
  try {
    const file = makeVideo(work);
    const tls = makeTls(work);
    const cdn = await startCdn(tls, file);
    servers.push(cdn);
    const reports = [];
    let changed = () => {};
    const pageServer = await startPage((r) => {
      reports.push(r);
      changed();
    });
    servers.push(pageServer);
    const waitReport = async (what, ms) => {
      const deadline = Date.now() + ms;
      for (;;) {
        const found = reports.find((r) => r.what === what || r.what === 'error');
        if (found) {
          if (found.what === 'error') throw new Error(`the page reported an error: ${found.value}`);
          return found.value;
        }
        if (Date.now() > deadline) throw new Error(`no '${what}' from the page within ${ms} ms`);
        await new Promise((r) => {
          changed = r;
          setTimeout(r, 200);
        });
      }
    };

    const home = join(work, 'home');
    shell = spawn(binary, [], {
      detached: true,
      stdio: ['ignore', 'ignore', 'pipe'],
      env: {
        ...process.env,
        DISPLAY: x.name,
        XDG_DATA_HOME: join(home, 'data'),
        XDG_CACHE_HOME: join(home, 'cache'),
        NO_AT_BRIDGE: '1',
        DBUS_SESSION_BUS_ADDRESS: 'disabled:',
        GST_PLUGIN_FEATURE_RANK: 'fakeaudiosink:MAX',
        LUMORA_DEV_SERVER_URL: `http://127.0.0.1:${pageServer.address().port}/bench.html`,
        LUMORA_MEDIA_CDN_HOST: CDN,
        LUMORA_MEDIA_CDN_CONNECT_TO: `127.0.0.1:${cdn.address().port}`,
        LUMORA_MEDIA_CA_FILE: tls.ca,
      },
    });
    shell.stderr.on('data', () => {});
    const base = await waitReport('base', 60000);
    const played = await waitReport('played', 60000);
    await sleep(1000);

    // Baseline: the shell with the page open and the video played, before the long stream.
    const pid = shell.pid;
    const before = status(pid, 'VmRSS');
    execFileSync('sh', ['-c', `echo 5 > /proc/${pid}/clear_refs`]);
    let sampledPeak = before;
    const sampler = setInterval(() => {
      sampledPeak = Math.max(sampledPeak, status(pid, 'VmRSS'));
    }, 50);

    const whole = await get(httpRequest, `${base}${FILE_PATH}`, {});
    const seeks = [];
    for (let i = 0; i < SEEKS; i++) {
      const first = Math.floor(((i * 7919) % SEEKS) * ((SIZE - SEEK_BYTES) / SEEKS));
      seeks.push(await get(httpRequest, `${base}${FILE_PATH}`, { headers: { Range: `bytes=${first}-${first + SEEK_BYTES - 1}` } }));
    }
    clearInterval(sampler);
    const peak = Math.max(sampledPeak, status(pid, 'VmHWM'));
    const direct = await get(httpsRequest, `https://127.0.0.1:${cdn.address().port}${FILE_PATH}`, { ca: readFileSync(tls.ca), servername: CDN });

    const goodSeeks = seeks.filter((s) => s.status === 206 && s.bytes === SEEK_BYTES).length;
    const seekMs = seeks.map((s) => s.seconds * 1000).sort((a, b) => a - b)[Math.floor(SEEKS / 2)];
    const rate = whole.bytes / whole.seconds / 1e6;
    const directRate = direct.bytes / direct.seconds / 1e6;
    console.log(`stream endpoint: the page played the 1 GiB MP4 from the endpoint and seeked (at ${Number(played).toFixed(1)} s)`);
    console.log(`stream endpoint: 1 GiB through the shell: ${whole.bytes === SIZE ? 'complete' : `INCOMPLETE (${whole.bytes} bytes)`}, ${rate.toFixed(0)} MB/s; direct from the CDN stand-in ${directRate.toFixed(0)} MB/s, ratio ${(rate / directRate).toFixed(2)}`);
    console.log(`stream endpoint: ${goodSeeks}/${SEEKS} range seeks of 8 MiB answered 206 in full, median ${seekMs.toFixed(0)} ms`);
    console.log(`stream endpoint: shell peak RSS while streaming ${mib(peak).toFixed(0)} MiB against ${mib(before).toFixed(0)} MiB before (x${(peak / before).toFixed(2)}, ${mib(peak - before) >= 0 ? '+' : ''}${mib(peak - before).toFixed(0)} MiB for 1 GiB streamed)`);
  } finally {
    if (shell) {
      try {
        process.kill(-shell.pid, 'SIGKILL');
      } catch {
        shell.kill('SIGKILL');
      }
    }
    for (const s of servers) s.close();
    x.stop();
    await sleep(300);
    rmSync(work, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error(`stream bench: ${e.message}`);
  process.exit(1);
});
