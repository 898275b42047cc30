// A teacher previews a lecture inside the real shell under WebKitWebDriver: the preview dialog's
// video player streams the seeded HLS lecture from the stand-in's local HTTPS CDN through the
// shell's media scheme, and it plays.
import type { ChildProcess } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest';
import type { ApiSession } from '../support/api';
import { repoRoot, startDevService, stopProcessAndWait } from '../support/processes';
import { BACH_KHOA, api, courseLectures, sessionIn } from '../web/staff-helpers';
import { freePort, ReopenedWindow, shellEnv, videoState } from './webdriver';

const here = dirname(fileURLToPath(import.meta.url));
const binary = process.env.LUMORA_SHELL_BINARY ?? resolve(here, '../../build/lumora');
const VERILOG_COURSE = 'c0a5e000-0000-4000-8000-000000000001';

/** The answer's data of a call that must succeed. */
async function staffCall<T>(session: ApiSession, method: string, path: string): Promise<T> {
  const reply = await api<{ data: T }>(session, method, path);
  if (reply.status >= 300) throw new Error(`${method} ${path}: ${reply.status}`);
  return reply.body.data;
}

interface VideoItem {
  id: number;
  lectureId: string;
  itemType: string;
  title: string | null;
  mediaId: string | null;
  mediaTitle: string | null;
  mediaFileName: string | null;
  mediaStatus: string | null;
}

/** A lecture of the Verilog course holding a ready video the service streams as HLS. */
async function findHlsLecture(owner: ApiSession): Promise<VideoItem> {
  for (const lectures of await courseLectures(owner, VERILOG_COURSE)) {
    for (const lecture of lectures) {
      const items = await staffCall<VideoItem[]>(owner, 'GET', `/lectures/${lecture.id}/items`);
      for (const item of items) {
        if (item.itemType !== 'video' || !item.mediaId || item.mediaStatus !== 'ready') continue;
        const record = await staffCall<{ kind: string; url: string }>(
          owner,
          'GET',
          `/media/${item.mediaId}/playback?player=native`,
        );
        if (record.kind === 'hls' && record.url.endsWith('.m3u8')) return item;
      }
    }
  }
  throw new Error('the stand-in has no lecture with a ready HLS video');
}

// One shell instance for the whole file (a second one would hand over to the first).
describe('lecture preview in the shell', () => {
  let work: string;
  let service: ChildProcess | undefined;
  let windowEnv: NodeJS.ProcessEnv;
  const shell = new ReopenedWindow(binary, () => windowEnv);
  let owner: ApiSession;
  let item: VideoItem;

  beforeAll(async () => {
    if (!existsSync(binary)) throw new Error(`${binary} is missing: build the shell first`);
    work = mkdtempSync(join(tmpdir(), 'lumora-preview-e2e-'));
    const cdnPort = await freePort();
    // The CDN insists on the platform's Referer, which only the shell's proxy sends: a stream
    // that plays can only have come through the media scheme.
    service = await startDevService(3006, {
      LUMORA_DEV_CDN_PORT: String(cdnPort),
      LUMORA_DEV_CDN_REQUIRE_REFERER: '1',
    });
    owner = await sessionIn('chutruong.bk@lumora.vn', BACH_KHOA);
    item = await findHlsLecture(owner);
    windowEnv = shellEnv(work, inject('display'), {
    // Without an audio device the engine sometimes stalls after the metadata.
    GST_PLUGIN_FEATURE_RANK: 'fakeaudiosink:MAX',
    LUMORA_MEDIA_CDN_HOST: 'media.lumora.localhost',
    LUMORA_MEDIA_CDN_CONNECT_TO: `127.0.0.1:${cdnPort}`,
    LUMORA_MEDIA_CA_FILE: join(repoRoot, 'build/dev-cdn/tls/ca.pem'),
    });
    await shell.open();
  });

  afterAll(async () => {
    await shell.close();
    await stopProcessAndWait(service);
    if (work) rmSync(work, { recursive: true, force: true });
  });

  const waitFor = <T>(expression: string, what: string, tries = 150) =>
    shell.session.waitFor<T>(expression, what, { tries, state: videoState('[role="dialog"] video') });

  /** Opens the embedded page with the owner's session in the organization's workspace. */
  async function openAsOwner(): Promise<void> {
    await shell.session.navigate('app://localhost/index.html');
    await shell.session.run(
      `localStorage.setItem('lumora.session', JSON.stringify(arguments[0]));
       localStorage.setItem('lumora.space', JSON.stringify({ mode: 'workspace', orgId: arguments[1] }));
       window.__previousDocument = true;`,
      owner,
      BACH_KHOA,
    );
    await shell.session.navigate('app://localhost/index.html');
    await waitFor('!window.__previousDocument && document.readyState === "complete"', 'a fresh page');
  }

  const clickButton = (text: string, within = 'document') =>
    shell.session.run(
      `const scope = ${within};
       const button = [...scope.querySelectorAll('button')].find((b) => b.textContent.trim() === arguments[0]);
       if (!button) throw new Error('no button ' + arguments[0]);
       button.click();`,
      text,
    );

  it('plays the lecture video of the preview dialog through the media scheme', async () => {
    const name = item.title || item.mediaTitle || item.mediaFileName || 'Video';
    await openAsOwner();
    await shell.session.goTo(`/admin/lectures/${item.lectureId}`);
    await waitFor(
      `[...document.querySelectorAll('button')].some((b) => b.textContent.trim() === ${JSON.stringify(name)})`,
      'the lecture item list',
    );

    // The engine sometimes stalls a fresh stream after its metadata: one more opening of the
    // preview is allowed before giving up.
    let advanced = false;
    for (let attempt = 0; attempt < 2 && !advanced; attempt++) {
      await clickButton(name);
      await waitFor(
        `[...document.querySelectorAll('[role="dialog"] h2')].some((h) => h.textContent === 'Xem trước nội dung bài giảng')`,
        'the preview dialog',
      );
      // The list names the video by its file.
      await waitFor(
        `document.querySelector('[role="dialog"] nav button[aria-current="true"]')?.textContent === ${JSON.stringify(item.mediaFileName)}`,
        'the selected item',
      );
      await waitFor('document.querySelector("[role=dialog] video")?.readyState >= 1', 'metadata');
      const start = await shell.session.run<number>(`
        const video = document.querySelector('[role="dialog"] video');
        video.muted = true;
        await video.play();
        return video.currentTime;
      `);
      advanced = await waitFor<boolean>(
        `document.querySelector('[role="dialog"] video').currentTime > ${start + 2}`,
        'playback to advance',
        attempt === 0 ? 75 : 150,
      ).catch((error: unknown) => {
        if (attempt > 0) throw error;
        return false;
      });
      if (!advanced) {
        await clickButton('Đóng', 'document.querySelector("[role=dialog]")');
        await waitFor('!document.querySelector("[role=dialog]")', 'the dialog to close');
      }
    }
    expect(advanced).toBe(true);

    const src = await shell.session.run<string>(`
      const video = document.querySelector('[role="dialog"] video');
      video.pause();
      return video.src;
    `);
    // The HLS library feeds the element from memory. The CDN serves only requests carrying the
    // shell proxy's Referer, so a stream that played came through the media scheme.
    expect(src).toMatch(/^blob:/);
  });
});
