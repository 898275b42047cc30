import { describe, expect, it } from 'vitest';
import { org, session, user } from '../../test/fixtures';
import {
  REAL_SESSION_KEY,
  REAL_SPACE_KEY,
  SESSION_KEY,
  SessionStore,
  SPACE_KEY,
} from './SessionStore';

describe('SessionStore', () => {
  it.each([
    ['not json', '{"accessToken": "a"'],
    ['json of the wrong shape', '"just a string"'],
    ['null', 'null'],
  ])('reads %s in every key as absent', (_label, text) => {
    for (const key of [SESSION_KEY, SPACE_KEY, REAL_SESSION_KEY, REAL_SPACE_KEY]) {
      window.localStorage.setItem(key, text);
    }
    const store = new SessionStore();
    expect(store.get()).toBeNull();
    expect(store.getSpace()).toBeNull();
    expect(store.hasStashedRealSession()).toBe(false);
  });

  it('restores what an earlier page stored', () => {
    const first = new SessionStore();
    first.set(session());
    first.setSpace({ mode: 'workspace', orgId: 'x' });
    const second = new SessionStore();
    expect(second.get()).toEqual(session());
    expect(second.getSpace()).toEqual({ mode: 'workspace', orgId: 'x' });
  });

  it('notifies listeners synchronously and only while subscribed', () => {
    const store = new SessionStore();
    const seen: (string | undefined)[] = [];
    const stop = store.subscribe(() => seen.push(store.get()?.accessToken));
    store.set(session());
    store.setAccessToken('t2');
    stop();
    store.clear();
    expect(seen).toEqual(['old-access', 't2']);
  });

  it('ignores token and user updates while signed out', () => {
    const store = new SessionStore();
    store.setAccessToken('t');
    store.setUser(user());
    expect(store.get()).toBeNull();
    expect(window.localStorage.getItem(SESSION_KEY)).toBeNull();
  });

  it('normalises the role in setUser', () => {
    const store = new SessionStore();
    store.set(session());
    store.setUser(user({ role: 'admin', org: null, platformRole: null }));
    expect(store.get()?.user.role).toBe('student');
  });

  it.each([
    { name: 'owner in the new organization', org: org('b', { role: 'admin' }), role: 'admin' },
    {
      name: 'learner in the new organization',
      org: org('b', { role: 'student' }),
      role: 'student',
    },
    { name: 'no organization (platform)', org: null, role: 'admin' },
  ] as const)('takes the role of the new organization after a context switch: $name', (c) => {
    const store = new SessionStore();
    store.set(session({ user: user({ platformRole: 'admin', org: org('a') }) }));
    store.applyContextSwitch({ accessToken: 'ctx-b', org: c.org });
    expect(store.get()).toMatchObject({ accessToken: 'ctx-b', user: { org: c.org, role: c.role } });
  });

  describe('student view', () => {
    const student = session({
      accessToken: 'student-access',
      user: user({ id: 's1', role: 'student' }),
    });

    it('stashes the own session and space and puts them back on exit', () => {
      const store = new SessionStore();
      store.set(session());
      store.setSpace({ mode: 'workspace', orgId: 'x' });

      store.enterLinkedStudent(student);
      expect(store.get()).toEqual(student);
      expect(store.getSpace()).toEqual({ mode: 'personal' });
      expect(new SessionStore().hasStashedRealSession()).toBe(true);

      store.exitLinkedStudent();
      expect(store.get()).toEqual(session());
      expect(store.getSpace()).toEqual({ mode: 'workspace', orgId: 'x' });
      expect(store.hasStashedRealSession()).toBe(false);
      expect(window.localStorage.getItem(REAL_SESSION_KEY)).toBeNull();
      expect(window.localStorage.getItem(REAL_SPACE_KEY)).toBeNull();
    });

    it('clears the space on exit when there was none before', () => {
      const store = new SessionStore();
      store.set(session());
      store.enterLinkedStudent(student);
      store.exitLinkedStudent();
      expect(store.getSpace()).toBeNull();
    });

    it('removes a corrupt stash on exit and keeps the current session', () => {
      const store = new SessionStore();
      store.set(student);
      window.localStorage.setItem(REAL_SESSION_KEY, '{broken');
      store.exitLinkedStudent();
      expect(window.localStorage.getItem(REAL_SESSION_KEY)).toBeNull();
      expect(store.get()).toEqual(student);
    });

    it('ends the student and the stashed own session together, leaving nothing behind', () => {
      const store = new SessionStore();
      store.set(session());
      store.setSpace({ mode: 'workspace', orgId: 'x' });
      store.enterLinkedStudent(student);
      let notified = 0;
      store.subscribe(() => notified++);

      expect(store.endAll()).toEqual([student, session()]);
      expect(notified).toBe(1);
      for (const reader of [store, new SessionStore()]) {
        expect(reader.get()).toBeNull();
        expect(reader.getSpace()).toBeNull();
        expect(reader.hasStashedRealSession()).toBe(false);
      }
      for (const key of [SESSION_KEY, SPACE_KEY, REAL_SESSION_KEY, REAL_SPACE_KEY]) {
        expect(window.localStorage.getItem(key), key).toBeNull();
      }

      // The next person signs in: no student view, and leaving it brings nobody back.
      const next = session({ accessToken: 'next-access', user: user({ id: 'u2' }) });
      store.set(next);
      store.exitLinkedStudent();
      expect(store.hasStashedRealSession()).toBe(false);
      expect(store.get()).toEqual(next);
    });

    it('ends only the own session outside the student view', () => {
      const store = new SessionStore();
      store.set(session());
      expect(store.endAll()).toEqual([session()]);
      expect(store.endAll()).toEqual([]);
    });

    it('drops at start a stash whose student session is already gone', () => {
      window.localStorage.setItem(REAL_SESSION_KEY, JSON.stringify(session()));
      window.localStorage.setItem(REAL_SPACE_KEY, JSON.stringify({ mode: 'workspace' }));
      const store = new SessionStore();
      expect(store.hasStashedRealSession()).toBe(false);
      expect(window.localStorage.getItem(REAL_SESSION_KEY)).toBeNull();
      expect(window.localStorage.getItem(REAL_SPACE_KEY)).toBeNull();
      store.set(session({ accessToken: 'next-access' }));
      store.exitLinkedStudent();
      expect(store.get()?.accessToken).toBe('next-access');
    });

    it('does nothing on exit without a stash', () => {
      const store = new SessionStore();
      store.set(student);
      store.setSpace({ mode: 'personal' });
      store.exitLinkedStudent();
      expect(store.get()).toEqual(student);
      expect(store.getSpace()).toEqual({ mode: 'personal' });
    });
  });
});
