import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { DEFAULT_ORIGINS } from '../src/config.js';
import { ORG_IDS } from '../src/store/seed.js';
import { courseId } from '../src/store/seed-learning.js';
import { EMAILS, startService, type Service } from './harness.js';

// eslint-disable-next-line @typescript-eslint/no-explicit-any
type Json = any;

let svc: Service;
const tokens: Record<string, string> = {};
const idOf = (email: string) => svc.ctx.db.findUserByEmail(email)!.id;

async function signInAll() {
  for (const [name, email] of Object.entries({
    learner: EMAILS.learner,
    owner: EMAILS.owner,
    leThu: EMAILS.twoOrgTeacher,
    phamNam: EMAILS.oneOrgTeacher,
    admin: EMAILS.admin,
    voLan: EMAILS.staffWithLinked,
  })) {
    tokens[name] = (await svc.signIn(email)).accessToken;
  }
}

beforeAll(async () => {
  svc = await startService();
  await signInAll();
});
afterAll(() => svc.close());

const as = (who: string) => ({ token: tokens[who]! });
const inbox = async (who: string, query = '') =>
  (await svc.api('GET', `/notifications${query}`, as(who))).body.data as Json[];
const summary = async (who: string) =>
  (await svc.api('GET', '/notifications/summary', as(who))).body.data as {
    unread: number;
    total: number;
  };

let serial = 0;
const title = (prefix: string) => `${prefix} ${++serial}`;
const send = (who: string, body: Record<string, unknown>) =>
  svc.api('POST', '/admin/notifications', { ...as(who), body: { category: 'system', ...body } });

/**
 * Reads one event stream over loopback. `next` waits for the next event; `stop` hangs up.
 */
async function openStream(query: string, headers: Record<string, string> = {}) {
  const abort = new AbortController();
  const response = await fetch(`${svc.base}/sse?${query}`, { signal: abort.signal, headers });
  const events: { event: string; data: string }[] = [];
  let waiting: (() => void) | null = null;
  let ended = false;
  const pump = async () => {
    if (!response.body || response.status !== 200) return;
    const reader = response.body.pipeThrough(new TextDecoderStream()).getReader();
    let buffer = '';
    try {
      for (;;) {
        const { value, done } = await reader.read();
        if (done) break;
        buffer += value;
        let cut: number;
        while ((cut = buffer.indexOf('\n\n')) >= 0) {
          const block = buffer.slice(0, cut);
          buffer = buffer.slice(cut + 2);
          const lines = block.split('\n');
          const event = lines.find((l) => l.startsWith('event: '))?.slice(7);
          const data = lines.find((l) => l.startsWith('data: '))?.slice(6);
          if (event !== undefined && data !== undefined) events.push({ event, data });
          waiting?.();
        }
      }
    } catch {
      // Hung up by the test.
    }
    ended = true;
    waiting?.();
  };
  const pumping = pump();
  return {
    response,
    events,
    get ended() {
      return ended;
    },
    /** Resolves when `check` holds, re-checked on each event; fails after two seconds. */
    async until(check: () => boolean): Promise<void> {
      const deadline = Date.now() + 2000;
      while (!check()) {
        if (Date.now() > deadline) throw new Error('stream did not deliver in time');
        await new Promise<void>((resolve) => {
          waiting = resolve;
          setTimeout(resolve, 100);
        });
      }
    },
    async stop() {
      abort.abort();
      await pumping;
    },
  };
}

describe('inbox', () => {
  it('holds the seeded notifications and filters, searches and pages them', async () => {
    const all = await inbox('learner', '?limit=100');
    expect(all.length).toBeGreaterThanOrEqual(3);
    // Newest first.
    const times = all.map((n) => Date.parse(n.createdAt));
    expect([...times].sort((a, b) => b - a)).toEqual(times);
    expect(await summary('learner')).toEqual({
      unread: all.filter((n) => !n.isRead).length,
      total: all.length,
    });

    const unread = await inbox('learner', '?isRead=false&limit=100');
    expect(unread.length).toBe(all.filter((n) => !n.isRead).length);
    expect(unread.every((n) => !n.isRead)).toBe(true);
    // Case-insensitive, in the title or the body.
    const found = await inbox('learner', `?search=${encodeURIComponent('THIẾT KẾ')}`);
    expect(found.map((n) => n.title)).toEqual(['Lịch thi giữa kỳ Thiết kế số']);
    const page2 = await inbox('learner', '?limit=2&page=2');
    expect(page2.map((n) => n.id)).toEqual(all.slice(2, 4).map((n) => n.id));
  });

  it('toggles, marks all read, deletes one and all, only in the caller’s own inbox', async () => {
    const own = await inbox('owner');
    const target = own[0];
    // Somebody else's notification is as unknown.
    expect(
      (
        await svc.api('PATCH', `/notifications/${target.id}`, {
          ...as('learner'),
          body: { isRead: true },
        })
      ).status,
    ).toBe(404);
    expect((await svc.api('DELETE', `/notifications/${target.id}`, as('learner'))).status).toBe(
      404,
    );

    await svc.api('PATCH', `/notifications/${target.id}`, {
      ...as('owner'),
      body: { isRead: false },
    });
    const before = await summary('owner');
    expect(before.unread).toBeGreaterThan(0);
    const readAll = await svc.api('POST', '/notifications/read-all', as('owner'));
    expect(readAll.body.data).toEqual({ updated: before.unread });
    expect((await svc.api('POST', '/notifications/read-all', as('owner'))).body.data).toEqual({
      updated: 0,
    });
    await svc.api('PATCH', `/notifications/${target.id}`, {
      ...as('owner'),
      body: { isRead: false },
    });
    expect(await summary('owner')).toEqual({ unread: 1, total: before.total });

    expect((await svc.api('DELETE', `/notifications/${target.id}`, as('owner'))).status).toBe(200);
    expect((await svc.api('DELETE', `/notifications/${target.id}`, as('owner'))).status).toBe(404);
    expect((await summary('owner')).total).toBe(before.total - 1);

    const learnerBefore = await summary('learner');
    await svc.api('DELETE', '/notifications', as('owner'));
    expect(await summary('owner')).toEqual({ unread: 0, total: 0 });
    expect(await summary('learner')).toEqual(learnerBefore);
  });

  it('keeps preferences per user, one key at a time', async () => {
    const read = async (who: string) =>
      (await svc.api('GET', '/notifications/preferences', as(who))).body.data;
    expect(await read('voLan')).toEqual({ desktopPush: true, marketingEmail: false });
    await svc.api('PUT', '/notifications/preferences', {
      ...as('voLan'),
      body: { marketingEmail: true },
    });
    expect(await read('voLan')).toEqual({ desktopPush: true, marketingEmail: true });
    expect(await read('leThu')).toEqual({ desktopPush: true, marketingEmail: false });
    const empty = await svc.api('PUT', '/notifications/preferences', { ...as('voLan'), body: {} });
    expect(empty.status).toBe(400);
  });

  it('answers 401 without a token', async () => {
    expect((await svc.api('GET', '/notifications')).status).toBe(401);
  });
});

describe('broadcasts', () => {
  // Who may send what, and who it reaches among three users of two organizations: hocvien.an
  // (learner of Bách khoa), le.thu (teacher in both), pham.nam (teacher of Sao Mai only).
  const WATCHED = ['learner', 'leThu', 'phamNam'] as const;
  const ROWS: {
    name: string;
    sender: string;
    body: Record<string, unknown>;
    status: number;
    reaches?: (typeof WATCHED)[number][];
  }[] = [
    {
      name: 'owner to the organization’s learners',
      sender: 'owner',
      body: { scope: 'org', audience: { kind: 'role', role: 'student' } },
      status: 201,
      reaches: ['learner'],
    },
    {
      name: 'owner to learners and teachers',
      sender: 'owner',
      body: { scope: 'org', audience: { kind: 'role', role: 'both' } },
      status: 201,
      reaches: ['learner', 'leThu'],
    },
    {
      name: 'teacher to another organization she teaches in',
      sender: 'leThu',
      body: { scope: 'org', orgId: ORG_IDS.saoMai, audience: { kind: 'role', role: 'teacher' } },
      status: 201,
      reaches: ['leThu', 'phamNam'],
    },
    {
      name: 'platform administrator into an organization',
      sender: 'admin',
      body: { scope: 'org', orgId: ORG_IDS.bachKhoa, audience: { kind: 'role', role: 'both' } },
      status: 201,
      reaches: ['learner', 'leThu'],
    },
    {
      name: 'platform administrator to every ordinary account',
      sender: 'admin',
      body: { scope: 'platform', audience: { kind: 'platformRole', platformRole: 'user' } },
      status: 201,
      reaches: ['learner', 'leThu', 'phamNam'],
    },
    {
      name: 'owner to chosen members',
      sender: 'owner',
      body: { scope: 'org', audience: { kind: 'users', userIds: [] } },
      status: 201,
      reaches: ['learner'],
    },
    {
      name: 'owner to the students of a course',
      sender: 'owner',
      body: { scope: 'org', audience: { kind: 'courseStudents', courseId: courseId(1) } },
      status: 201,
      reaches: ['learner'],
    },
    {
      name: 'a learner',
      sender: 'learner',
      body: { scope: 'org', audience: { kind: 'role', role: 'both' } },
      status: 403,
    },
    {
      name: 'owner to the whole platform',
      sender: 'owner',
      body: { scope: 'platform', audience: { kind: 'platformRole', platformRole: 'user' } },
      status: 403,
    },
    {
      name: 'owner into another organization',
      sender: 'owner',
      body: { scope: 'org', orgId: ORG_IDS.saoMai, audience: { kind: 'role', role: 'both' } },
      status: 403,
    },
    {
      name: 'teacher into an organization she does not teach in',
      sender: 'phamNam',
      body: { scope: 'org', orgId: ORG_IDS.bachKhoa, audience: { kind: 'role', role: 'both' } },
      status: 403,
    },
    {
      name: 'a platform audience in an organization',
      sender: 'admin',
      body: {
        scope: 'org',
        orgId: ORG_IDS.bachKhoa,
        audience: { kind: 'platformRole', platformRole: 'user' },
      },
      status: 400,
    },
    {
      name: 'an unknown course',
      sender: 'owner',
      body: { scope: 'org', audience: { kind: 'courseTeachers', courseId: 'no-such-course' } },
      status: 404,
    },
    {
      name: 'a user outside the organization',
      sender: 'owner',
      body: { scope: 'org', audience: { kind: 'users', userIds: ['outsider'] } },
      status: 404,
    },
    {
      name: 'a class that does not exist',
      sender: 'owner',
      body: { scope: 'org', audience: { kind: 'class', classId: 'no-such-class' } },
      status: 404,
    },
  ];

  it.each(ROWS)('$name → $status', async ({ sender, body, status, reaches }) => {
    const audience = body.audience as Json;
    if (audience.kind === 'users' && audience.userIds.length === 0) {
      audience.userIds = [idOf(EMAILS.learner)];
    } else if (audience.userIds?.[0] === 'outsider') {
      audience.userIds = [idOf(EMAILS.learner), idOf(EMAILS.oneOrgTeacher)];
    }
    const heading = title('Thông báo');
    const reply = await send(sender, { ...body, title: heading, body: 'Nội dung' });
    expect({ status: reply.status, body: reply.body }).toMatchObject({ status });
    const reached: string[] = [];
    for (const who of WATCHED) {
      if ((await inbox(who, '?limit=100')).some((n) => n.title === heading)) reached.push(who);
    }
    expect(reached).toEqual(reaches ?? []);
    if (status === 201) {
      expect(reply.body.data).toMatchObject({ status: 'sent', metadata: { audience } });
    }
  });

  it('holds a scheduled broadcast until the clock reaches its instant', async () => {
    const heading = title('Lịch nghỉ lễ 2/9');
    const sendAt = new Date(svc.clock.now() + 3600_000).toISOString().replace('Z', '+00:00');
    const reply = await send('owner', {
      title: heading,
      scope: 'org',
      sendAt,
      audience: { kind: 'role', role: 'student' },
    });
    expect(reply.body.data).toMatchObject({ status: 'scheduled', recipientCount: 0 });
    const arrived = async () =>
      (await inbox('learner', '?limit=100')).some((n) => n.title === heading);
    svc.clock.advance(3599);
    // An hour outlives the access tokens.
    await signInAll();
    expect(await arrived()).toBe(false);
    svc.clock.advance(1);
    expect(await arrived()).toBe(true);
    const sent = (await svc.api('GET', '/admin/notifications', as('owner'))).body.data as Json[];
    expect(sent.find((b) => b.title === heading)).toMatchObject({ status: 'sent' });
    expect(sent.find((b) => b.title === heading).recipientCount).toBeGreaterThan(0);
  });

  it('lists what was sent in the organization to its owner only', async () => {
    const ownerSent = (await svc.api('GET', '/admin/notifications?limit=100', as('owner'))).body
      .data as Json[];
    expect(ownerSent.length).toBeGreaterThan(0);
    expect(ownerSent.every((b) => b.orgId === ORG_IDS.bachKhoa)).toBe(true);
    const teacherSent = (await svc.api('GET', '/admin/notifications?limit=100', as('phamNam'))).body
      .data as Json[];
    expect(teacherSent).toEqual([]);
    expect((await svc.api('GET', '/admin/notifications', as('learner'))).status).toBe(403);
  });
});

describe('automatic notifications', () => {
  it('are switched per organization by its owner, and per platform by the administrator', async () => {
    const list = async (who: string) =>
      (await svc.api('GET', '/admin/notification-events', as(who))).body.data as Json[];
    const owner = await list('owner');
    expect(owner).toHaveLength(14);
    expect(owner.every((s) => s.enabled)).toBe(true);

    const put = (who: string, body: unknown) =>
      svc.api('PUT', '/admin/notification-events', { ...as(who), body });
    expect((await put('owner', { eventKind: 'exam_scheduled', enabled: false })).status).toBe(200);
    expect((await list('owner')).find((s) => s.eventKind === 'exam_scheduled').enabled).toBe(false);
    expect((await list('admin')).find((s) => s.eventKind === 'exam_scheduled').enabled).toBe(true);
    expect((await put('owner', { eventKind: 'no.such.kind', enabled: false })).status).toBe(400);
    expect((await put('leThu', { eventKind: 'exam_scheduled', enabled: false })).status).toBe(403);
    expect((await svc.api('GET', '/admin/notification-events', as('learner'))).status).toBe(403);
  });
});

describe('event stream', () => {
  it('refuses a missing, unknown or expired token and a foreign organization', async () => {
    const expiring = (await svc.signIn(EMAILS.neverSignedIn)).accessToken;
    const cases: [string, string][] = [
      ['no token', ''],
      ['unknown token', 'token=lat_not-a-real-token'],
      ['foreign organization', `token=${tokens.phamNam}&orgId=${ORG_IDS.bachKhoa}`],
    ];
    for (const [name, query] of cases) {
      const response = await fetch(`${svc.base}/sse?${query}`);
      expect({ name, ok: response.status === 200 }).toEqual({ name, ok: false });
      await response.body?.cancel();
    }
    svc.clock.advance(svc.ctx.config.accessTokenTtlSeconds + 1);
    const expired = await fetch(`${svc.base}/sse?token=${expiring}`);
    expect(expired.status).toBe(401);
    await expired.body?.cancel();
    // Every token has expired with it; the next tests sign in again.
    await signInAll();
  });

  it('carries a broadcast to the open stream of each recipient only', async () => {
    // The page reads the stream from its own origin, so the stream must allow it.
    const origin = DEFAULT_ORIGINS[1]!;
    const learner = await openStream(`token=${tokens.learner}&orgId=${ORG_IDS.bachKhoa}`, {
      origin,
    });
    const outsider = await openStream(`token=${tokens.phamNam}`);
    expect(learner.response.status).toBe(200);
    expect(learner.response.headers.get('content-type')).toMatch(/^text\/event-stream/);
    expect(learner.response.headers.get('access-control-allow-origin')).toBe(origin);

    const heading = title('Kiểm tra trực tuyến');
    const reply = await send('owner', {
      title: heading,
      body: 'Vào phòng thi lúc 9:00.',
      category: 'exam',
      scope: 'org',
      audience: { kind: 'role', role: 'student' },
    });
    expect(reply.status).toBe(201);
    await learner.until(() => learner.events.length > 0);
    const { event, data } = learner.events[0]!;
    expect(event).toBe('notification.new');
    expect(JSON.parse(data)).toMatchObject({
      title: heading,
      body: 'Vào phòng thi lúc 9:00.',
      category: 'exam',
      isRead: false,
    });
    expect(outsider.events).toEqual([]);
    await learner.stop();
    await outsider.stop();
  });

  it('delivers a scheduled broadcast live once the clock passes its instant', async () => {
    const learner = await openStream(`token=${tokens.learner}`);
    const heading = title('Nhắc lịch học');
    await send('owner', {
      title: heading,
      scope: 'org',
      sendAt: new Date(svc.clock.now() + 60_000).toISOString(),
      audience: { kind: 'users', userIds: [idOf(EMAILS.learner)] },
    });
    expect(learner.events).toEqual([]);
    svc.clock.advance(60);
    // No request is made: the service's own tick sends it.
    await learner.until(() => learner.events.some((e) => e.data.includes(heading)));
    await learner.stop();
  });

  it('goes down and comes back on the development switch', async () => {
    const openCount = async () => {
      const reply = await svc.call(
        'GET',
        `/dev/notifications/streams?userId=${idOf(EMAILS.learner)}`,
      );
      return (reply.body as { data: { open: number } }).data.open;
    };
    const learner = await openStream(`token=${tokens.learner}`);
    expect(await openCount()).toBe(1);
    const down = await svc.call('PUT', '/dev/notifications/stream', { body: { status: 503 } });
    expect(down.status).toBe(200);
    await learner.until(() => learner.ended);
    expect(await openCount()).toBe(0);
    const refused = await fetch(`${svc.base}/sse?token=${tokens.learner}`);
    expect(refused.status).toBe(503);
    await refused.body?.cancel();

    await svc.call('PUT', '/dev/notifications/stream', { body: { status: null } });
    const again = await openStream(`token=${tokens.learner}`);
    expect(again.response.status).toBe(200);
    const heading = title('Đã kết nối lại');
    await send('owner', {
      title: heading,
      scope: 'org',
      audience: { kind: 'users', userIds: [idOf(EMAILS.learner)] },
    });
    await again.until(() => again.events.some((e) => e.data.includes(heading)));
    await again.stop();
  });

  it('pushes nothing live to a user who turned in-app notifications off', async () => {
    const binh = await svc.signIn(EMAILS.neverSignedIn);
    await svc.api('PUT', '/notifications/preferences', {
      token: binh.accessToken,
      body: { desktopPush: false },
    });
    const stream = await openStream(`token=${binh.accessToken}`);
    const heading = title('Không đẩy');
    await send('owner', {
      title: heading,
      scope: 'org',
      audience: { kind: 'users', userIds: [idOf(EMAILS.neverSignedIn)] },
    });
    const stored = (await svc.api('GET', '/notifications', { token: binh.accessToken })).body
      .data as Json[];
    expect(stored.some((n) => n.title === heading)).toBe(true);
    // Switched back on, the next one is pushed: it must be the only event the stream carried.
    await svc.api('PUT', '/notifications/preferences', {
      token: binh.accessToken,
      body: { desktopPush: true },
    });
    const next = title('Đẩy lại');
    await send('owner', {
      title: next,
      scope: 'org',
      audience: { kind: 'users', userIds: [idOf(EMAILS.neverSignedIn)] },
    });
    await stream.until(() => stream.events.length > 0);
    expect(stream.events.map((e) => JSON.parse(e.data).title)).toEqual([next]);
    await stream.stop();
  });
});
