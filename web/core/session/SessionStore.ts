import { hasKey, readJson, removeKey, writeJson } from '../storage';
import { withNormalisedRole } from './spaces';
import type { ContextSwitchResult, Session, SessionUser, Space } from './types';

export const SESSION_KEY = 'lumora.session';
export const SPACE_KEY = 'lumora.space';
export const REAL_SESSION_KEY = 'lumora.session.real';
export const REAL_SPACE_KEY = 'lumora.space.real';

type Listener = () => void;

function isSession(value: unknown): value is Session {
  if (!value || typeof value !== 'object') return false;
  const v = value as Partial<Session>;
  return typeof v.accessToken === 'string' && !!v.user && typeof v.user === 'object';
}

function isSpace(value: unknown): value is Space {
  if (!value || typeof value !== 'object') return false;
  const mode = (value as { mode?: unknown }).mode;
  return mode === 'platform' || mode === 'personal' || mode === 'workspace';
}

/**
 * Owner of the sign-in record and the chosen space, kept in local storage so they survive
 * restarts. Listeners are told synchronously so every screen sees a new token or space at once.
 */
export class SessionStore {
  private session: Session | null;
  private space: Space | null;
  private viewingAsStudent: boolean;
  private readonly listeners = new Set<Listener>();

  constructor() {
    const stored = readJson<unknown>(SESSION_KEY);
    this.session = isSession(stored) ? stored : null;
    const space = readJson<unknown>(SPACE_KEY);
    this.space = isSpace(space) ? space : null;
    this.viewingAsStudent = isSession(readJson<unknown>(REAL_SESSION_KEY));
    // A stash without a current session is what an ended student view left behind (earlier
    // versions ended only the student's session): it must not reach the next person.
    if (!this.session) this.dropStash();
  }

  get(): Session | null {
    return this.session;
  }

  subscribe(listener: Listener): () => void {
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
    };
  }

  private notify(): void {
    for (const listener of [...this.listeners]) listener();
  }

  set(session: Session | null): void {
    this.session = session;
    if (session) writeJson(SESSION_KEY, session);
    else removeKey(SESSION_KEY);
    this.notify();
  }

  setAccessToken(token: string, user?: SessionUser): void {
    if (!this.session) return;
    this.set({ ...this.session, accessToken: token, ...(user ? { user } : {}) });
  }

  setUser(user: SessionUser): void {
    if (!this.session) return;
    this.set({ ...this.session, user: withNormalisedRole(user) });
  }

  /**
   * Stores the token of a context switch and takes the new organization and spaces, with the
   * role the user holds there: a teacher in one organization may own the next.
   */
  applyContextSwitch(result: ContextSwitchResult): void {
    if (!this.session) return;
    const user: SessionUser = { ...this.session.user, org: result.org };
    if (result.spaces !== undefined) user.spaces = result.spaces;
    else delete user.spaces;
    this.setAccessToken(result.accessToken, withNormalisedRole(user));
  }

  clear(): void {
    this.set(null);
  }

  /**
   * Ends everything signed in on this page at once: the current session, the space, and, in the
   * student view, the staff member's stashed own session and space. Answers the sessions that
   * were ended, current first, so the caller can end them on the service too.
   */
  endAll(): Session[] {
    const ended: Session[] = [];
    if (this.session) ended.push(this.session);
    const real = readJson<unknown>(REAL_SESSION_KEY);
    if (isSession(real) && real.accessToken !== this.session?.accessToken) ended.push(real);
    this.session = null;
    removeKey(SESSION_KEY);
    this.space = null;
    removeKey(SPACE_KEY);
    this.dropStash();
    this.notify();
    return ended;
  }

  private dropStash(): void {
    removeKey(REAL_SESSION_KEY);
    removeKey(REAL_SPACE_KEY);
    this.viewingAsStudent = false;
  }

  getSpace(): Space | null {
    return this.space;
  }

  setSpace(space: Space): void {
    this.space = space;
    writeJson(SPACE_KEY, space);
    this.notify();
  }

  clearSpace(): void {
    this.space = null;
    removeKey(SPACE_KEY);
    this.notify();
  }

  hasStashedRealSession(): boolean {
    return this.viewingAsStudent;
  }

  /** Keeps the staff member's own session and space aside and switches to the student's. */
  enterLinkedStudent(studentSession: Session): void {
    if (this.session) writeJson(REAL_SESSION_KEY, this.session);
    if (this.space) writeJson(REAL_SPACE_KEY, this.space);
    else removeKey(REAL_SPACE_KEY);
    this.viewingAsStudent = true;
    this.session = studentSession;
    writeJson(SESSION_KEY, studentSession);
    this.space = { mode: 'personal' };
    writeJson(SPACE_KEY, this.space);
    this.notify();
  }

  /** Puts the stashed own session and space back. Without a stash nothing happens. */
  exitLinkedStudent(): void {
    const hadSession = hasKey(REAL_SESSION_KEY);
    const hadSpace = hasKey(REAL_SPACE_KEY);
    if (!hadSession && !hadSpace) return;
    if (hadSession) {
      const real = readJson<unknown>(REAL_SESSION_KEY);
      removeKey(REAL_SESSION_KEY);
      if (isSession(real)) {
        this.session = real;
        writeJson(SESSION_KEY, real);
      }
    }
    const realSpace = hadSpace ? readJson<unknown>(REAL_SPACE_KEY) : null;
    removeKey(REAL_SPACE_KEY);
    if (isSpace(realSpace)) {
      this.space = realSpace;
      writeJson(SPACE_KEY, realSpace);
    } else {
      this.space = null;
      removeKey(SPACE_KEY);
    }
    this.viewingAsStudent = false;
    this.notify();
  }
}

/** The one store of the page. */
export const sessionStore = new SessionStore();
