import { describe, expect, it, vi } from 'vitest';
import type { Session, Space } from '../../core/session/types';
import {
  NotificationStream,
  backoffSchedule,
  streamOrgId,
  streamUrl,
  type EventSourceLike,
} from './NotificationStream';

class FakeSource implements EventSourceLike {
  readyState = 0;
  onopen: ((event: Event) => void) | null = null;
  onerror: ((event: Event) => void) | null = null;
  closed = false;
  readonly listeners = new Map<string, Array<(event: MessageEvent) => void>>();
  constructor(readonly url: string) {}
  addEventListener(name: string, listener: (event: MessageEvent) => void) {
    this.listeners.set(name, [...(this.listeners.get(name) ?? []), listener]);
  }
  close() {
    this.closed = true;
    this.readyState = 2;
  }
  open() {
    this.readyState = 1;
    this.onopen?.(new Event('open'));
  }
  /** The engine gives up (non-200 answer) or, with `retrying`, tries again by itself. */
  fail(retrying = false) {
    this.readyState = retrying ? 0 : 2;
    this.onerror?.(new Event('error'));
  }
  emit(name: string, data: string) {
    for (const listener of this.listeners.get(name) ?? []) {
      listener(new MessageEvent(name, { data }));
    }
  }
}

function user(orgId: string | null, personal?: string): Session['user'] {
  return {
    id: 'u1',
    email: 'a@lumora.vn',
    role: orgId ? 'teacher' : 'student',
    org: orgId
      ? { orgId, name: 'Tổ chức', slug: 's', role: 'teacher', permission: 'edit', isOwner: false }
      : null,
    spaces: {
      platform: false,
      personal: personal ? { active: true, orgId: personal, orgName: 'P', orgSlug: 'p' } : null,
      workspaces: ['o1', 'o2'].map((id) => ({
        active: id === orgId,
        orgId: id,
        orgName: id,
        orgSlug: id,
        isOwner: false,
        permission: 'edit' as const,
        role: 'teacher' as const,
      })),
    },
  };
}

function setup(initial: Session | null, space: Space | null = null) {
  let session = initial;
  let currentSpace = space;
  const listeners = new Set<() => void>();
  const sources: FakeSource[] = [];
  const timers: Array<{ run: () => void; ms: number; cleared: boolean }> = [];
  let refreshResult: () => string | null = () => 'refreshed';
  const refresh = vi.fn(() => {
    const token = refreshResult();
    if (token && session) setSession({ ...session, accessToken: token });
    return Promise.resolve(token);
  });
  function setSession(next: Session | null) {
    session = next;
    for (const listener of [...listeners]) listener();
  }
  const stream = new NotificationStream({
    getSession: () => session,
    getSpace: () => currentSpace,
    subscribeSession: (listener) => {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    refresh,
    baseUrl: () => 'http://127.0.0.1:3006/api/v1',
    createSource: (url) => {
      const source = new FakeSource(url);
      sources.push(source);
      return source;
    },
    setTimer: (run, ms) => {
      const timer = { run, ms, cleared: false };
      timers.push(timer);
      return timer;
    },
    clearTimer: (timer) => {
      (timer as { cleared: boolean }).cleared = true;
    },
  });
  const pending = () => timers.filter((t) => !t.cleared);
  return {
    stream,
    sources,
    refresh,
    latest: () => sources[sources.length - 1]!,
    pending,
    setSession,
    setSpace(next: Space) {
      currentSpace = next;
      for (const listener of [...listeners]) listener();
    },
    failRefresh(result: () => string | null) {
      refreshResult = result;
    },
    /** Runs the one pending timer and lets the refresh settle. */
    async fire() {
      const timer = pending()[0];
      if (!timer) throw new Error('no pending reconnect');
      timer.cleared = true;
      timer.run();
      await Promise.resolve();
      await Promise.resolve();
      await Promise.resolve();
    },
  };
}

const signedIn = (token = 't1', orgId: string | null = 'o1'): Session => ({
  accessToken: token,
  refreshToken: 'r',
  user: user(orgId),
});

describe('reconnect back-off', () => {
  it('doubles from one second and stays at thirty', () => {
    expect(backoffSchedule(8)).toEqual([1000, 2000, 4000, 8000, 16000, 30000, 30000, 30000]);
  });

  it('waits 1, 2, 4, 8, 16 then 30 s across failures and starts over after an open', async () => {
    const t = setup(signedIn());
    t.stream.start();
    const waits: number[] = [];
    for (let i = 0; i < 7; i += 1) {
      t.latest().fail();
      waits.push(t.pending()[0]!.ms);
      await t.fire();
    }
    expect(waits).toEqual([1000, 2000, 4000, 8000, 16000, 30000, 30000]);
    t.latest().open();
    t.latest().fail();
    expect(t.pending()[0]!.ms).toBe(1000);
  });

  it('refreshes the token first when the failing one is still stored', async () => {
    const t = setup(signedIn());
    t.stream.start();
    t.latest().fail();
    await t.fire();
    expect(t.refresh).toHaveBeenCalledTimes(1);
    expect(t.latest().url).toContain('token=refreshed');
  });

  it('keeps trying when a refresh gives no token while still signed in', async () => {
    const t = setup(signedIn());
    t.stream.start();
    t.failRefresh(() => null);
    t.latest().fail();
    await t.fire();
    expect(t.sources).toHaveLength(1);
    expect(t.pending().map((p) => p.ms)).toEqual([2000]);
    t.failRefresh(() => 'back');
    await t.fire();
    expect(t.latest().url).toContain('token=back');
  });

  it('does nothing while the engine still retries by itself', () => {
    const t = setup(signedIn());
    t.stream.start();
    t.latest().fail(true);
    expect(t.pending()).toHaveLength(0);
    expect(t.latest().closed).toBe(false);
  });
});

describe('following the session', () => {
  it('reopens at once for another organization and drops the pending reconnect', () => {
    const t = setup(signedIn(), { mode: 'workspace', orgId: 'o1' });
    t.stream.start();
    expect(t.latest().url).toContain('orgId=o1');
    t.latest().fail();
    expect(t.pending()).toHaveLength(1);
    t.setSpace({ mode: 'workspace', orgId: 'o2' });
    expect(t.pending()).toHaveLength(0);
    expect(t.sources[0]!.closed).toBe(true);
    expect(t.latest().url).toContain('orgId=o2');
  });

  it('closes at sign-out and a stale timer then does nothing', async () => {
    const t = setup(signedIn());
    t.stream.start();
    t.latest().fail();
    const stale = t.pending()[0]!;
    t.setSession(null);
    stale.run();
    await Promise.resolve();
    expect(t.sources).toHaveLength(1);
    expect(t.refresh).not.toHaveBeenCalled();
  });

  it('opens nothing without a token and opens with the first sign-in', () => {
    const t = setup(null);
    t.stream.start();
    expect(t.sources).toHaveLength(0);
    t.setSession(signedIn('t9'));
    expect(t.latest().url).toBe('http://127.0.0.1:3006/sse?token=t9&orgId=o1');
  });
});

describe('handlers', () => {
  it('calls handlers in order with parsed or raw payloads, also when added later', () => {
    const t = setup(signedIn());
    const seen: unknown[] = [];
    t.stream.subscribe('notification.new', (p) => seen.push(['a', p]));
    t.stream.start();
    const off = t.stream.subscribe('notification.new', (p) => seen.push(['b', p]));
    t.stream.subscribe('membership:changed', (p) => seen.push(['m', p]));
    t.latest().emit('notification.new', '{"title":"Xin chào"}');
    t.latest().emit('membership:changed', 'not json');
    off();
    t.latest().emit('notification.new', '1');
    expect(seen).toEqual([
      ['a', { title: 'Xin chào' }],
      ['b', { title: 'Xin chào' }],
      ['m', 'not json'],
      ['a', 1],
    ]);
  });

  it('runs reconnect handlers on every open, the first included', async () => {
    const t = setup(signedIn());
    const opened = vi.fn();
    t.stream.onReconnect(opened);
    t.stream.start();
    t.latest().open();
    t.latest().fail();
    await t.fire();
    t.latest().open();
    expect(opened).toHaveBeenCalledTimes(2);
  });
});

describe('stream address', () => {
  it.each([
    ['workspace', user('o1'), { mode: 'workspace', orgId: 'o2' } as Space, 'o2'],
    ['personal space', user(null, 'p1'), { mode: 'personal' } as Space, 'p1'],
    ['no organization', user(null), null, null],
  ])('uses the organization of the %s', (_name, u, space, expected) => {
    expect(streamOrgId({ accessToken: 't', user: u }, space)).toBe(expected);
  });

  it('sits at the host root and encodes the token', () => {
    expect(streamUrl('https://api.lumora.vn:8443/api/v1', 'a+b/c', null)).toBe(
      'https://api.lumora.vn:8443/sse?token=a%2Bb%2Fc',
    );
  });
});

describe('event names', () => {
  it('match the declared ones', async () => {
    const { EVENTS } = await import('./index');
    const { STREAM_EVENTS } = await import('../../core/contract/notifications');
    expect(EVENTS).toEqual(STREAM_EVENTS);
  });
});
