import type { AddressInfo } from 'node:net';
import type { FastifyInstance } from 'fastify';
import type { Guards } from '../src/http/guards.js';
import { createService, type AppOptions } from '../src/app.js';
import type { Clock } from '../src/clock.js';
import type { ServiceContext } from '../src/context.js';
import { DEMO_PASSWORD } from '../src/store/seed.js';

/** Time that moves only when a test says so. */
export class ManualClock implements Clock {
  private current = Date.parse('2026-03-02T08:00:00Z');
  now(): number {
    return this.current;
  }
  advance(seconds: number): void {
    this.current += seconds * 1000;
  }
}

/** Answers are checked by the assertions, not by the type checker. */
// eslint-disable-next-line @typescript-eslint/no-explicit-any
type Json = any;

export interface Reply {
  status: number;
  body: Json;
  headers: Headers;
}

export interface CallOptions {
  token?: string;
  body?: unknown;
  headers?: Record<string, string>;
}

export const DEVICE = {
  deviceType: 'desktop',
  deviceName: 'Lumora Learning Desktop',
  deviceId: '3b7e9a52-2f41-4c55-9d0e-6a1f0c2b8e17',
  location: 'Hà Nội, Việt Nam',
};

export interface Session {
  accessToken: string;
  refreshToken: string;
  user: Json;
}

export interface Service {
  base: string;
  clock: ManualClock;
  ctx: ServiceContext;
  mailLines: string[];
  call(method: string, path: string, options?: CallOptions): Promise<Reply>;
  api(method: string, path: string, options?: CallOptions): Promise<Reply>;
  latestCode(
    email: string,
    purpose?: 'sign-in' | 'verify-email' | 'password-reset',
  ): Promise<string | undefined>;
  signIn(email: string, password?: string): Promise<Session>;
  close(): Promise<void>;
}

/** The real service on a free loopback port, spoken to over HTTP. */
export async function startService(
  options: AppOptions & { extend?: (app: FastifyInstance, guards: Guards) => void } = {},
): Promise<Service> {
  const clock = new ManualClock();
  const mailLines: string[] = [];
  const { app, ctx, guards } = await createService({
    clock,
    printMail: (line) => mailLines.push(line),
    ...options,
    config: { devEndpoints: true, ...options.config },
  });
  options.extend?.(app, guards);
  await app.listen({ host: '127.0.0.1', port: 0 });
  const base = `http://127.0.0.1:${(app.server.address() as AddressInfo).port}`;

  async function call(method: string, path: string, opts: CallOptions = {}): Promise<Reply> {
    const headers: Record<string, string> = { accept: 'application/json', ...opts.headers };
    if (opts.token) headers.authorization = `Bearer ${opts.token}`;
    if (opts.body !== undefined) headers['content-type'] = 'application/json';
    const response = await fetch(base + path, {
      method,
      headers,
      ...(opts.body !== undefined ? { body: JSON.stringify(opts.body) } : {}),
    });
    const text = await response.text();
    return {
      status: response.status,
      body: text === '' ? undefined : JSON.parse(text),
      headers: response.headers,
    };
  }

  const api = (method: string, path: string, opts?: CallOptions) =>
    call(method, `/api/v1${path}`, opts);

  async function latestCode(
    email: string,
    purpose: 'sign-in' | 'verify-email' | 'password-reset' = 'sign-in',
  ) {
    const reply = await call(
      'GET',
      `/dev/mailbox?email=${encodeURIComponent(email)}&purpose=${purpose}`,
    );
    return reply.body.data[0]?.code as string | undefined;
  }

  async function signIn(email: string, password = DEMO_PASSWORD): Promise<Session> {
    const start = await api('POST', '/auth/sessions', {
      body: { email, password, ...DEVICE },
    });
    if (start.status !== 200)
      throw new Error(`sign-in start failed: ${JSON.stringify(start.body)}`);
    const otp = await latestCode(email);
    const done = await api('POST', '/auth/sessions/verify-otp', {
      body: { email, otp, ...DEVICE },
    });
    if (done.status !== 200) throw new Error(`code step failed: ${JSON.stringify(done.body)}`);
    return done.body.data as Session;
  }

  return { base, clock, ctx, mailLines, call, api, latestCode, signIn, close: () => app.close() };
}

export const EMAILS = {
  admin: 'admin@lumora.vn',
  owner: 'chutruong.bk@lumora.vn',
  twoOrgTeacher: 'le.thu@lumora.vn',
  oneOrgTeacher: 'pham.nam@lumora.vn',
  staffWithLinked: 'vo.lan@lumora.vn',
  learner: 'hocvien.an@lumora.vn',
  neverSignedIn: 'hocvien.binh@lumora.vn',
  awaitingApproval: 'hocvien.chi@lumora.vn',
  suspended: 'hocvien.dung@lumora.vn',
  unverified: 'hocvien.giang@lumora.vn',
} as const;
