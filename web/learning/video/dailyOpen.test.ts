import { http, HttpResponse } from 'msw';
import { afterEach, describe, expect, it } from 'vitest';
import { sessionStore } from '../../core/session';
import { API, server } from '../../test/server';
import { org, session, user } from '../../test/fixtures';
import { appOpenedSessionId, reportAppOpened, VISIT_KEY } from './dailyOpen';

interface Seen {
  body: { eventType: string; sessionId: string };
  auth: string | null;
  keepalive: boolean;
}

function recordEvents(status = 200) {
  const seen: Seen[] = [];
  server.use(
    http.post(`${API}/analytics/content-events`, async ({ request }) => {
      seen.push({
        body: (await request.json()) as Seen['body'],
        auth: request.headers.get('authorization'),
        keepalive: request.keepalive,
      });
      return status === 200
        ? HttpResponse.json({ data: { recorded: true } })
        : new HttpResponse(null, { status });
    }),
  );
  return seen;
}

const day1 = new Date(2025, 2, 14, 9, 30);
const day1Evening = new Date(2025, 2, 14, 22, 0);
const day2 = new Date(2025, 2, 15, 0, 5);

describe('daily app-open report', () => {
  afterEach(() => sessionStore.set(null));

  it('derives a stable UUID-shaped id per user, organization and day', async () => {
    const a = await appOpenedSessionId('u1', 'org-a', '2025-03-14');
    expect(a).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-a[0-9a-f]{3}-[0-9a-f]{12}$/);
    expect(await appOpenedSessionId('u1', 'org-a', '2025-03-14')).toBe(a);
    const others = await Promise.all([
      appOpenedSessionId('u2', 'org-a', '2025-03-14'),
      appOpenedSessionId('u1', 'org-b', '2025-03-14'),
      appOpenedSessionId('u1', 'org-a', '2025-03-15'),
    ]);
    expect(new Set([a, ...others]).size).toBe(4);
  });

  it('sends once per user, organization and day, and again for a second learner on the same machine', async () => {
    const seen = recordEvents();
    const learner = (id: string, orgId: string | null) =>
      session({
        accessToken: `t-${id}`,
        user: user({ id, role: 'student', org: orgId ? org(orgId, { role: 'student' }) : null }),
      });

    const steps: [string, ReturnType<typeof session>, Date, number][] = [
      ['first open of the day', learner('u1', 'org-a'), day1, 1],
      ['reopened the same day', learner('u1', 'org-a'), day1Evening, 0],
      ['another learner signs in on this machine', learner('u2', 'org-a'), day1Evening, 1],
      ['the first learner is back the same day', learner('u1', 'org-a'), day1Evening, 1],
      ['next day', learner('u1', 'org-a'), day2, 1],
      ['without an organization', learner('u1', null), day2, 1],
    ];
    for (const [name, current, when, expected] of steps) {
      sessionStore.set(current);
      const before = seen.length;
      await reportAppOpened(when);
      expect(seen.length - before, name).toBe(expected);
    }
    // The marker of this machine names one user; a returning learner is sent again and the
    // service keeps it to one count through the derived id.
    expect(seen[2]?.body.sessionId).toBe(seen[0]?.body.sessionId);
    expect(seen[1]?.body.sessionId).not.toBe(seen[0]?.body.sessionId);
    expect(seen.every((s) => s.body.eventType === 'app_opened' && s.keepalive)).toBe(true);
    expect(seen[1]?.auth).toBe('Bearer t-u2');
    expect(window.localStorage.getItem(VISIT_KEY)).toBe('2025-03-15|u1|personal');
  });

  it('a switch to another organization space reports that organization', async () => {
    const seen = recordEvents();
    sessionStore.set(session({ user: user({ org: org('org-a') }) }));
    await reportAppOpened(day1);
    sessionStore.setSpace({ mode: 'workspace', orgId: 'org-b' });
    await reportAppOpened(day1);
    await reportAppOpened(day1);
    expect(seen).toHaveLength(2);
    expect(window.localStorage.getItem(VISIT_KEY)).toBe('2025-03-14|u1|org-b');
  });

  it('a failed report leaves the marker alone so the next trigger tries again', async () => {
    const failing = recordEvents(503);
    sessionStore.set(session());
    await expect(reportAppOpened(day1)).resolves.toBeUndefined();
    expect(failing).toHaveLength(1);
    expect(window.localStorage.getItem(VISIT_KEY)).toBeNull();
    server.resetHandlers();
    const ok = recordEvents();
    await reportAppOpened(day1);
    expect(ok).toHaveLength(1);
  });

  it('sends nothing while signed out', async () => {
    const seen = recordEvents();
    await reportAppOpened(day1);
    expect(seen).toEqual([]);
  });
});
