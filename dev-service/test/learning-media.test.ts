import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { courseId, lectureId } from '../src/store/seed-learning.js';
import { EMAILS, startService, type Service } from './harness.js';

const VERILOG = courseId(1);

let svc: Service;
let an: string;
beforeAll(async () => {
  // Quiz windows last a day: tokens must outlive the clock moving on.
  const year = 365 * 24 * 3600;
  svc = await startService({
    config: { accessTokenTtlSeconds: year, refreshTokenTtlSeconds: year },
  });
  an = (await svc.signIn(EMAILS.learner)).accessToken;
});
afterAll(() => svc.close());

const itemsOf = async (token: string, lecture: string) =>
  (await svc.api('GET', `/me/courses/${VERILOG}/lectures/${lecture}`, { token })).body.data.items;

describe('playback and file addresses', () => {
  it('hands out CDN addresses without a port', async () => {
    const [video, slides] = await itemsOf(an, lectureId(1, 1, 1));
    const playback = await svc.api('GET', `/media/${video.mediaId}/playback`, { token: an });
    expect(playback.body.data).toMatchObject({
      kind: 'hls',
      url: 'https://media.lumora.localhost/video/mau-bai-giang/index.m3u8',
      thumbnailUrl: 'https://media.lumora.localhost/video/mau-bai-giang/poster.jpg',
    });
    const file = await svc.api('GET', `/media/${slides.mediaId}/file-url`, { token: an });
    expect(file.body.data.url).toBe(
      'https://media.lumora.localhost/docs/slide-tong-quan-vi-mach.pdf',
    );
  });

  it('gives staff the embedded player by default and the stream on request', async () => {
    const teacher = (await svc.signIn(EMAILS.twoOrgTeacher)).accessToken;
    const embedded = [...svc.ctx.db.learning.media.values()].find((m) => m.embedPath)!;
    const playback = (player: string) =>
      svc.api('GET', `/media/${embedded.id}/playback${player}`, { token: teacher });
    expect((await playback('')).body.data.kind).toBe('embed');
    expect((await playback('?player=native')).body.data.kind).toBe('hls');
    // A learner who has not reached it may not play it.
    expect((await svc.api('GET', `/media/${embedded.id}/playback`, { token: an })).status).toBe(
      403,
    );
  });
});

describe('quiz access', () => {
  it('opens the first attempts at once, then waits for a teacher', async () => {
    const binh = (await svc.signIn(EMAILS.neverSignedIn)).accessToken;
    const lecture = lectureId(1, 1, 2);
    // The second lecture has no quiz; the panel's calls answer 404 there.
    expect(
      (await svc.api('GET', `/me/lectures/${lecture}/quiz-access`, { token: binh })).status,
    ).toBe(404);

    // The demo learner reaches the third lecture's quiz once the second lecture is done.
    const quizLecture = lectureId(1, 1, 3);
    const [video, handbook] = await itemsOf(an, lectureId(1, 1, 2));
    const enrollment = (await svc.api('GET', `/me/courses/${VERILOG}`, { token: an })).body.data
      .enrollment.id;
    await svc.api('POST', `/enrollments/${enrollment}/video-progress`, {
      token: an,
      body: { mediaId: video.mediaId, positionSec: 24, watchedSec: 24 },
    });
    await svc.api('POST', `/enrollments/${enrollment}/item-progress`, {
      token: an,
      body: { lectureItemId: handbook.id, event: 'last_page' },
    });

    // Items follow one another: the lecture's video comes before its quiz.
    const [quizVideo] = await itemsOf(an, quizLecture);
    await svc.api('POST', `/enrollments/${enrollment}/video-progress`, {
      token: an,
      body: { mediaId: quizVideo.mediaId, positionSec: 24, watchedSec: 24 },
    });

    const access = async () =>
      (await svc.api('GET', `/me/lectures/${quizLecture}/quiz-access`, { token: an })).body.data;
    const ask = (note?: string) =>
      svc.api('POST', '/quiz-attempt-requests', {
        token: an,
        body: { lectureId: quizLecture, note },
      });

    expect(await access()).toMatchObject({
      quizTitle: 'Kiểm tra: mạch tổ hợp',
      status: 'expired',
      canRequest: true,
      attemptNo: 0,
      autoApproveLimit: 3,
      durationMin: 15,
    });
    for (let n = 1; n <= 3; n++) {
      const asked = await ask('  ');
      expect(asked.body.data).toMatchObject({ status: 'window_open', attemptNo: n });
      expect(await access()).toMatchObject({ status: 'window_open', canRequest: false });
      expect((await ask()).status).toBe(409);
      if (n < 3) {
        // An unused window lapses after a day.
        svc.clock.advance(24 * 3600);
        expect(await access()).toMatchObject({ status: 'expired', reason: 'window_expired' });
      }
    }
    await svc.call('POST', '/dev/quiz-attempts', {
      body: { email: EMAILS.learner, lectureId: quizLecture, score: 3 },
    });
    expect(await access()).toMatchObject({ reason: 'attempt_used', canRequest: true });
    const fourth = await ask('Em xin thêm một lượt.');
    expect(fourth.body.data).toMatchObject({ status: 'awaiting_owner', attemptNo: 4 });
    expect(await access()).toMatchObject({
      status: 'awaiting_owner',
      studentNote: 'Em xin thêm một lượt.',
    });

    await svc.call('POST', '/dev/quiz-attempts', {
      body: { email: EMAILS.learner, lectureId: quizLecture, score: 9 },
    });
    expect(await access()).toMatchObject({ status: 'completed', canRequest: false });
  });
});

describe('content events', () => {
  it('counts one daily open per session id', async () => {
    const send = (eventType: string, sessionId: string) =>
      svc.api('POST', '/analytics/content-events', { token: an, body: { eventType, sessionId } });
    const id = '0f1e2d3c-4b5a-4978-a877-665544332211';
    expect((await send('app_opened', id)).body.data).toEqual({ recorded: true });
    expect((await send('app_opened', id)).body.data).toEqual({ recorded: false });
    expect((await send('video_view', id)).body.data).toEqual({ recorded: true });
    expect((await send('page_view', id)).status).toBe(400);
  });
});
