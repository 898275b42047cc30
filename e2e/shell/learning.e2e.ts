// Lecture media inside the real shell under WebKitWebDriver: the video player's HLS stream
// goes through the shell's media scheme to the stand-in's local HTTPS CDN and plays; a plain
// MP4 file streams to the media element from the shell's loopback endpoint and seeks.
import type { ChildProcess } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import type { PreviewServer } from 'vite';
import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest';
import { startMediaHarness } from '../support/mediaHarness';
import { signInThroughApi, type ApiSession } from '../support/api';
import { repoRoot, startDevService, stopProcessAndWait } from '../support/processes';
import { freePort, ReopenedWindow, shellEnv, videoState } from './webdriver';

const here = dirname(fileURLToPath(import.meta.url));
const binary = process.env.LUMORA_SHELL_BINARY ?? resolve(here, '../../build/lumora');
const HLS = 'https://media.lumora.localhost/video/mau-bai-giang/index.m3u8';
const MP4_PATH = '/video/mau-bai-giang/bai-giang.mp4';
const MP4 = `https://media.lumora.localhost${MP4_PATH}`;
/** Where the shell streams the MP4 from: loopback, a port, the run's secret, the CDN path. */
const STREAMED = /^http:\/\/127\.0\.0\.1:(\d+)\/([0-9a-f]{64})\/video\/mau-bai-giang\/bai-giang\.mp4$/;

async function serviceGet<T>(path: string, token: string): Promise<T> {
  const res = await fetch(`http://127.0.0.1:3006/api/v1${path}`, {
    headers: { authorization: `Bearer ${token}` },
  });
  if (!res.ok) throw new Error(`GET ${path}: ${res.status}`);
  return ((await res.json()) as { data: T }).data;
}

interface LectureRef {
  courseId: string;
  lectureId: string;
}

/** The first open lecture of the learner's courses whose first open item is a video. */
async function findVideoLecture(session: ApiSession): Promise<LectureRef> {
  const token = session.accessToken;
  const grants = await serviceGet<{ resourceId?: string; courseId?: string }[]>(
    '/me/enrollments?resourceType=course&limit=100',
    token,
  );
  for (const grant of grants) {
    const courseId = grant.courseId ?? grant.resourceId;
    if (!courseId) continue;
    const curriculum = await serviceGet<{
      chapters: { lectures: { id: string; locked: boolean; itemCount: number }[] }[];
    }>(`/me/courses/${courseId}`, token).catch(() => null);
    for (const lecture of curriculum?.chapters.flatMap((c) => c.lectures) ?? []) {
      if (lecture.locked || lecture.itemCount === 0) continue;
      const detail = await serviceGet<{
        items: { itemType: string; lock?: { open?: boolean; done?: boolean } }[];
      }>(`/me/courses/${courseId}/lectures/${lecture.id}`, token).catch(() => null);
      const first = detail?.items.find((i) => i.lock?.open !== false && !i.lock?.done);
      if (first?.itemType === 'video') return { courseId, lectureId: lecture.id };
    }
  }
  throw new Error('the stand-in has no open video lecture for this learner');
}

// One shell instance for the whole file (a second one would hand over to the first): its start
// page is the harness, and the real page is still served from the embedded assets.
describe('lecture media in the shell', () => {
  let work: string;
  let service: ChildProcess | undefined;
  let harness: PreviewServer | undefined;
  let harnessOrigin: string;
  let windowEnv: NodeJS.ProcessEnv;
  const shell = new ReopenedWindow(binary, () => windowEnv);

  beforeAll(async () => {
    if (!existsSync(binary)) throw new Error(`${binary} is missing: build the shell first`);
    work = mkdtempSync(join(tmpdir(), 'lumora-learning-e2e-'));
    const cdnPort = await freePort();
    // The CDN insists on the platform's Referer, which only the shell's proxy sends: a
    // stream that plays can only have come through the media scheme. The built page talks
    // to the stand-in on its usual address.
    service = await startDevService(3006, {
      LUMORA_DEV_CDN_PORT: String(cdnPort),
      LUMORA_DEV_CDN_REQUIRE_REFERER: '1',
    });
    const harnessPort = await freePort();
    harness = await startMediaHarness(harnessPort);
    harnessOrigin = `http://127.0.0.1:${harnessPort}`;

    windowEnv = shellEnv(work, inject('display'), {
      GST_PLUGIN_FEATURE_RANK: 'fakeaudiosink:MAX',
      LUMORA_DEV_SERVER_URL: `${harnessOrigin}/harness.html`,
      LUMORA_MEDIA_CDN_HOST: 'media.lumora.localhost',
      LUMORA_MEDIA_CDN_CONNECT_TO: `127.0.0.1:${cdnPort}`,
      LUMORA_MEDIA_CA_FILE: join(repoRoot, 'build/dev-cdn/tls/ca.pem'),
    });
    await shell.open();
  });

  afterAll(async () => {
    await shell.close();
    await harness?.close();
    await stopProcessAndWait(service);
    if (work) rmSync(work, { recursive: true, force: true });
  });

  const waitFor = <T>(expression: string, what: string) =>
    shell.session.waitFor<T>(expression, what, { state: videoState('video') });

  // Moves inside the page the way a link does, keeping the page (and what it recorded) alive.

  it('plays the HLS lecture through the media scheme', async () => {
    await shell.session.navigate(`${harnessOrigin}/harness.html?video=${encodeURIComponent(HLS)}`);
    expect(await shell.session.run<boolean>('return !!window.__LUMORA_BRIDGE__;')).toBe(true);
    await waitFor('document.querySelector("video")?.readyState >= 1', 'metadata');
    const start = await shell.session.run<number>(`
      const video = document.querySelector('video');
      video.muted = true;
      await video.play();
      return video.currentTime;
    `);
    await waitFor(`document.querySelector('video').currentTime > ${start + 2}`, 'playback to advance');
    const src = await shell.session.run<string>(`
      const video = document.querySelector('video');
      video.pause();
      return video.src;
    `);
    // The HLS library feeds the element from memory; the engine never sees the stream address.
    expect(src).toMatch(/^blob:/);
    const reports = await waitFor<[number, number][]>(
      'window.__media.reports.length > 0 && window.__media.reports',
      'a progress report',
    );
    expect(reports[0]?.[1]).toBeGreaterThanOrEqual(2);
  });

  it('plays and seeks a plain MP4 streamed from the loopback endpoint of the shell', async () => {
    await shell.session.navigate(`${harnessOrigin}/harness.html?video=${encodeURIComponent(MP4)}`);
    await waitFor('document.querySelector("video")?.readyState >= 1', 'metadata');
    const src = await shell.session.run<string>(`return document.querySelector('video').src;`);
    expect(src).toMatch(STREAMED);
    const start = await shell.session.run<number>(`
      const video = document.querySelector('video');
      video.muted = true;
      await video.play();
      return video.currentTime;
    `);
    await waitFor(`document.querySelector('video').currentTime > ${start + 1.5}`, 'playback to advance');
    // A seek far ahead is a new range request; playback goes on from there.
    const landed = await shell.session.run<number>(`
      const video = document.querySelector('video');
      await new Promise((resolve) => {
        video.addEventListener('seeked', resolve, { once: true });
        video.currentTime = 18;
      });
      return video.currentTime;
    `);
    expect(landed).toBeGreaterThanOrEqual(17.5);
    await waitFor(`document.querySelector('video').currentTime > 19`, 'playback after the seek');
    await shell.session.run(`document.querySelector('video').pause();`);

    // The endpoint answers ranges under the secret and nothing without it.
    const [, port, secret] = STREAMED.exec(src)!;
    const ranged = await fetch(`http://127.0.0.1:${port}/${secret}${MP4_PATH}`, {
      headers: { Range: 'bytes=0-99' },
    });
    expect(ranged.status).toBe(206);
    expect(ranged.headers.get('content-range')).toMatch(/^bytes 0-99\/\d+$/);
    expect((await ranged.arrayBuffer()).byteLength).toBe(100);
    expect((await fetch(`http://127.0.0.1:${port}${MP4_PATH}`)).status).toBe(403);
    expect((await fetch(`http://127.0.0.1:${port}/${'0'.repeat(64)}${MP4_PATH}`)).status).toBe(403);
  });

  it('loads the streamed MP4 from the embedded page as well', async () => {
    await shell.session.navigate('app://localhost/index.html');
    // The embedded page is a secure context on its own scheme; loopback media still loads.
    const duration = await shell.session.run<number>(`
      const { base } = await window.__LUMORA_BRIDGE__.invoke('media_stream_base', {});
      const video = document.createElement('video');
      video.muted = true;
      video.preload = 'metadata';
      document.body.append(video);
      await new Promise((resolve, reject) => {
        video.addEventListener('loadedmetadata', resolve, { once: true });
        video.addEventListener('error', () => reject(new Error('media error ' + video.error?.code)), { once: true });
        video.src = base + arguments[0];
      });
      const duration = video.duration;
      video.remove();
      return duration;
    `, MP4_PATH);
    expect(duration).toBeGreaterThan(20);
  });

  it('plays the lecture video through the media scheme and protects the window while shown', async () => {
    // Signed in here rather than before the file: a retry may come after a token's lifetime.
    const learner = await signInThroughApi('hocvien.an@lumora.vn');
    const lecture = await findVideoLecture(learner);
    await shell.session.openSignedInLearner(learner);
    await shell.session.goTo(`/learn/${lecture.courseId}/lectures/${lecture.lectureId}`);
    await waitFor('document.querySelector("video")?.readyState >= 1', 'the lecture video');
    const start = await shell.session.run<number>(`
      const video = document.querySelector('video');
      video.muted = true;
      await video.play();
      return video.currentTime;
    `);
    await waitFor(`document.querySelector('video').currentTime > ${start + 2}`, 'playback to advance');
    expect(await shell.session.run<string>(`return document.querySelector('video').src;`)).toMatch(/^blob:/);

    await shell.session.goTo('/courses');
    await waitFor('!document.querySelector("video")', 'the lecture page to close');
    // This window system has no capture protection, so each native call comes back refused
    // by the shell; the refusals show that the page asked for protection on, then off.
    const errors = await waitFor<string[]>(
      'window.__errors.filter((e) => e.includes("capture protection")).length >= 2 && window.__errors.filter((e) => e.includes("capture protection"))',
      'both capture-protection calls',
    );
    expect(errors).toEqual([
      expect.stringMatching(/^Failed to enable capture protection .*Win32/),
      expect.stringMatching(/^Failed to disable capture protection .*Win32/),
    ]);
  });
});
