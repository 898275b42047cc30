// The one live event stream of the page. It follows the stored session: a new token or a new
// organization reopens it at once, sign-out closes it. When the engine gives up on a stream
// (it does so on any non-200 answer, e.g. an expired token or an outage) the stream comes back
// after a growing pause, with a refreshed token when the failing one is still the stored one.
import { resolveSpaceKind, spacesOf } from '../../core/session/spaces';
import type { Session, Space } from '../../core/session/types';

export const FIRST_DELAY_MS = 1_000;
export const MAX_DELAY_MS = 30_000;

/** The pause after the current one: doubled, capped. */
export function nextDelay(delay: number): number {
  return Math.min(delay * 2, MAX_DELAY_MS);
}

/** The pauses before the first `count` reconnects of an unbroken run of failures. */
export function backoffSchedule(count: number): number[] {
  const delays: number[] = [];
  let delay = FIRST_DELAY_MS;
  for (let i = 0; i < count; i += 1) {
    delays.push(delay);
    delay = nextDelay(delay);
  }
  return delays;
}

/** The organization the stream is opened for: the open workspace, else the personal space's. */
export function streamOrgId(session: Session, space: Space | null): string | null {
  const user = session.user;
  const spaces = spacesOf(user);
  if (resolveSpaceKind(user, space) === 'workspace') {
    const stored = space?.mode === 'workspace' ? space.orgId : undefined;
    if (stored && spaces.workspaces.some((w) => w.orgId === stored)) return stored;
    return user.org?.orgId ?? null;
  }
  return spaces.personal?.orgId ?? null;
}

/** `/sse` at the service host's root, not under the API base path. */
export function streamUrl(baseUrl: string, token: string, orgId: string | null): string {
  const url = new URL('/sse', baseUrl);
  url.searchParams.set('token', token);
  if (orgId) url.searchParams.set('orgId', orgId);
  return url.toString();
}

/** The part of `EventSource` the stream uses, so tests can hand in a fake. */
export interface EventSourceLike {
  readonly readyState: number;
  onopen: ((event: Event) => void) | null;
  onerror: ((event: Event) => void) | null;
  addEventListener(name: string, listener: (event: MessageEvent) => void): void;
  close(): void;
}

const CLOSED = 2;

export interface StreamDeps {
  getSession(): Session | null;
  getSpace(): Space | null;
  subscribeSession(listener: () => void): () => void;
  /** The shared single-flight refresh; answers the new access token or null. */
  refresh(): Promise<string | null>;
  baseUrl(): string;
  createSource(url: string): EventSourceLike;
  setTimer(run: () => void, ms: number): unknown;
  clearTimer(timer: unknown): void;
}

type Handler = (payload: unknown) => void;

/** JSON payloads are parsed; anything else reaches the handlers as the raw text. */
function parsePayload(data: unknown): unknown {
  if (typeof data !== 'string') return data;
  try {
    return JSON.parse(data) as unknown;
  } catch {
    return data;
  }
}

export class NotificationStream {
  private readonly handlers = new Map<string, Handler[]>();
  private readonly reconnectHandlers: Array<() => void> = [];
  private source: EventSourceLike | null = null;
  private attached = new Set<string>();
  private inUse: { token: string; orgId: string | null } | null = null;
  private delay = FIRST_DELAY_MS;
  private timer: unknown = null;
  /** Bumped on every teardown so late timers and refreshes know they are stale. */
  private generation = 0;
  private refreshing = false;
  private stopSession: (() => void) | null = null;

  constructor(private readonly deps: StreamDeps) {}

  /** Starts following the session; calling it again does nothing. */
  start(): void {
    if (this.stopSession) return;
    this.stopSession = this.deps.subscribeSession(() => this.sync());
    this.sync();
  }

  /** Stops following the session and closes everything (tests and teardown). */
  stop(): void {
    this.stopSession?.();
    this.stopSession = null;
    this.teardown();
    this.inUse = null;
  }

  subscribe(eventName: string, handler: Handler): () => void {
    const list = this.handlers.get(eventName) ?? [];
    list.push(handler);
    this.handlers.set(eventName, list);
    if (this.source) this.attach(this.source, eventName);
    return () => {
      const current = this.handlers.get(eventName);
      if (!current) return;
      const index = current.indexOf(handler);
      if (index >= 0) current.splice(index, 1);
    };
  }

  onReconnect(handler: () => void): () => void {
    this.reconnectHandlers.push(handler);
    return () => {
      const index = this.reconnectHandlers.indexOf(handler);
      if (index >= 0) this.reconnectHandlers.splice(index, 1);
    };
  }

  private sync(): void {
    const session = this.deps.getSession();
    const token = session?.accessToken ?? null;
    const orgId = session ? streamOrgId(session, this.deps.getSpace()) : null;
    if (this.inUse && this.inUse.token === token && this.inUse.orgId === orgId) return;
    // Our own refresh stores a new token for the same organization: the reconnect that asked
    // for it opens the stream, keeping its back-off.
    if (this.refreshing && token && this.inUse?.orgId === orgId) return;
    this.teardown();
    this.inUse = token ? { token, orgId } : null;
    if (this.inUse) this.open();
  }

  private teardown(): void {
    this.generation += 1;
    this.refreshing = false;
    if (this.timer !== null) this.deps.clearTimer(this.timer);
    this.timer = null;
    this.closeSource();
    this.delay = FIRST_DELAY_MS;
  }

  private closeSource(): void {
    if (!this.source) return;
    const source = this.source;
    this.source = null;
    source.onopen = null;
    source.onerror = null;
    source.close();
  }

  private attach(source: EventSourceLike, eventName: string): void {
    if (this.attached.has(eventName)) return;
    this.attached.add(eventName);
    source.addEventListener(eventName, (event) => {
      if (source !== this.source) return;
      const payload = parsePayload(event.data);
      for (const handler of [...(this.handlers.get(eventName) ?? [])]) handler(payload);
    });
  }

  private open(): void {
    const inUse = this.inUse;
    if (!inUse) return;
    const source = this.deps.createSource(streamUrl(this.deps.baseUrl(), inUse.token, inUse.orgId));
    this.source = source;
    this.attached = new Set();
    for (const name of this.handlers.keys()) this.attach(source, name);
    source.onopen = () => {
      if (source !== this.source) return;
      this.delay = FIRST_DELAY_MS;
      for (const handler of [...this.reconnectHandlers]) handler();
    };
    source.onerror = () => {
      if (source !== this.source) return;
      // Still connecting means the engine retries by itself.
      if (source.readyState !== CLOSED) return;
      this.closeSource();
      if (this.deps.getSession()?.accessToken === inUse.token) this.schedule();
    };
  }

  private schedule(): void {
    const generation = this.generation;
    const wait = this.delay;
    this.delay = nextDelay(this.delay);
    this.timer = this.deps.setTimer(() => {
      this.timer = null;
      if (generation === this.generation) void this.reconnect(generation);
    }, wait);
  }

  private async reconnect(generation: number): Promise<void> {
    const failed = this.inUse?.token;
    if (!failed) return;
    let token = this.deps.getSession()?.accessToken ?? null;
    if (token === failed) {
      this.refreshing = true;
      try {
        token = await this.deps.refresh();
      } catch {
        token = null;
      } finally {
        if (generation === this.generation) this.refreshing = false;
      }
      // A session change while the refresh ran has already taken over.
      if (generation !== this.generation) return;
    }
    const session = this.deps.getSession();
    if (!session) {
      this.teardown();
      this.inUse = null;
      return;
    }
    if (!token) {
      // The service may just be out of reach: keep trying while someone is signed in.
      this.schedule();
      return;
    }
    this.inUse = { token: session.accessToken, orgId: streamOrgId(session, this.deps.getSpace()) };
    this.open();
  }
}
