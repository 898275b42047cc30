import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { inflateSync } from 'node:zlib';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { ensurePictures } from '../src/cdn/assets.js';
import { AVATARS, QUESTION_PICTURES } from '../src/cdn/layout.js';
import { examScheduleId } from '../src/exams/seed.js';
import { courseId } from '../src/store/seed-learning.js';
import { EMAILS, startService, type Service } from './harness.js';

const CDN = 'https://media.lumora.localhost';
const PATHS = [
  ...Object.values(QUESTION_PICTURES).map((p) => p.path),
  ...Object.values(AVATARS).map((a) => a.path),
];

/** Width, height and whether the pixel data fills the picture, read from the PNG itself. */
function readPng(bytes: Buffer) {
  expect(bytes.subarray(0, 8)).toEqual(Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]));
  const chunks = new Map<string, Buffer>();
  for (let at = 8; at < bytes.length;) {
    const length = bytes.readUInt32BE(at);
    chunks.set(bytes.toString('latin1', at + 4, at + 8), bytes.subarray(at + 8, at + 8 + length));
    at += 12 + length;
  }
  const header = chunks.get('IHDR')!;
  const width = header.readUInt32BE(0);
  const height = header.readUInt32BE(4);
  const pixels = inflateSync(chunks.get('IDAT')!);
  return { width, height, complete: pixels.length === (width * 3 + 1) * height };
}

describe('pictures on the local CDN', () => {
  let dir: string;
  beforeAll(async () => {
    dir = mkdtempSync(join(tmpdir(), 'lumora-pictures-'));
    await ensurePictures(dir);
  });
  afterAll(() => rmSync(dir, { recursive: true, force: true }));

  it.each(PATHS)('%s is a whole PNG', (path) => {
    const png = readPng(readFileSync(join(dir, path)));
    expect(png.width).toBeGreaterThan(0);
    expect(png.height).toBeGreaterThan(0);
    expect(png.complete).toBe(true);
  });
});

describe('pictures the service hands out', () => {
  let svc: Service;
  let an: string;
  beforeAll(async () => {
    svc = await startService();
    an = (await svc.signIn(EMAILS.learner)).accessToken;
  });
  afterAll(() => svc.close());

  it('points the demo learner and the instructors at their avatars on the CDN', async () => {
    const me = await svc.api('GET', '/me', { token: an });
    expect(me.body.data.avatarUrl).toBe(`${CDN}/${AVATARS[EMAILS.learner]!.path}`);
    const course = await svc.api('GET', `/catalog/courses/${courseId(1)}`, { token: an });
    expect(course.body.data.instructor.avatarUrl).toBe(`${CDN}/avatars/le-thu.png`);
  });

  it('gives the pictures of attempt questions CDN addresses the learner may read', async () => {
    const sheet = await svc.api('POST', `/exam-schedules/${examScheduleId(106)}/attempts/start`, {
      token: an,
    });
    const pictures = sheet.body.data.questions.flatMap(
      (q: { media: { mediaId: string; mediaType: string }[] }) =>
        q.media.filter((m) => m.mediaType === 'image'),
    );
    expect(pictures.length).toBeGreaterThan(0);
    for (const { mediaId } of pictures) {
      const file = await svc.api('GET', `/media/${mediaId}/file-url`, { token: an });
      expect(file.status).toBe(200);
      expect(PATHS.map((p) => `${CDN}/${p}`)).toContain(file.body.data.url);
    }
  });
});
