import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { EMAILS, startService, type Service } from './harness.js';

let svc: Service;
beforeAll(async () => {
  svc = await startService();
});
afterAll(() => svc.close());

describe('text that is not valid Unicode', () => {
  const HIGH = '\uD800';
  const LOW = '\uDC00';
  const refused = (path: string) => ({
    error: 'ValidationError',
    message: 'Invalid request',
    details: [{ path, message: 'Text is not valid Unicode' }],
  });

  // Each row: who writes, where, and a read that shows what the service holds afterwards.
  const cases: {
    what: string;
    email?: string;
    method: string;
    path: string;
    body: Record<string, unknown>;
    field: string;
    check?: (token: string) => Promise<unknown>;
  }[] = [
    {
      what: 'full name, lone high half at the end',
      email: EMAILS.learner,
      method: 'PATCH',
      path: '/me',
      body: { fullName: `Nguyễn Văn An${HIGH}` },
      field: 'fullName',
      check: async (token) => (await svc.api('GET', '/me', { token })).body.data.fullName,
    },
    {
      what: 'phone, lone low half first',
      email: EMAILS.learner,
      method: 'PATCH',
      path: '/me',
      body: { phone: `${LOW}0912` },
      field: 'phone',
      check: async (token) => (await svc.api('GET', '/me', { token })).body.data.phone,
    },
    {
      what: 'institution of a student profile, halves in the wrong order',
      email: EMAILS.learner,
      method: 'PATCH',
      path: '/me/student-profile',
      body: { institution: `Trường ${LOW}${HIGH}` },
      field: 'institution',
      check: async (token) =>
        (await svc.api('GET', '/me/student-profile', { token })).body.data.institution,
    },
    {
      what: 'teacher biography, deep in the text',
      email: EMAILS.oneOrgTeacher,
      method: 'PATCH',
      path: '/me/teacher-profile',
      body: { bio: `Giảng viên${HIGH} thiết kế vi mạch` },
      field: 'bio',
    },
    {
      what: 'full name at sign-up, without a token',
      method: 'POST',
      path: '/auth/users',
      body: {
        email: 'ten.hong@lumora.vn',
        password: 'Lumora@123',
        fullName: `Hồng${HIGH}`,
      },
      field: 'fullName',
    },
    {
      what: 'question text',
      email: EMAILS.owner,
      method: 'POST',
      path: '/questions',
      body: {
        type: 'essay',
        content: `Trình bày${LOW} mạch lật`,
        difficulty: 2,
        answers: [],
      },
      field: 'content',
    },
    {
      what: 'option of a question, inside a list',
      email: EMAILS.owner,
      method: 'POST',
      path: '/questions',
      body: {
        type: 'single_choice',
        content: 'Cổng nào đảo tín hiệu?',
        difficulty: 1,
        answers: [
          { key: 'A', content: 'NOT', correct: true },
          { key: 'B', content: `AND${HIGH}`, correct: false },
        ],
      },
      field: 'answers.1.content',
    },
    {
      what: 'tag name',
      email: EMAILS.owner,
      method: 'POST',
      path: '/tags',
      body: { name: `Verilog${HIGH}` },
      field: 'name',
    },
    {
      what: 'a key of the body',
      email: EMAILS.learner,
      method: 'PATCH',
      path: '/me',
      body: { [`fullName${HIGH}`]: 'Nguyễn Văn An' },
      field: `fullName${HIGH}`,
    },
  ];

  it.each(cases)(
    '$what → 400, nothing stored',
    async ({ email, method, path, body, field, check }) => {
      const token = email ? (await svc.signIn(email)).accessToken : undefined;
      const before = check ? await check(token!) : undefined;
      const reply = await svc.api(method, path, { body, ...(token ? { token } : {}) });
      expect(reply.status).toBe(400);
      expect(reply.body).toEqual(refused(field));
      if (check) expect(await check(token!)).toEqual(before);
    },
  );

  it('refuses bytes that are not UTF-8 the same way', async () => {
    const { accessToken } = await svc.signIn(EMAILS.learner);
    const response = await fetch(`${svc.base}/api/v1/me`, {
      method: 'PATCH',
      headers: { 'content-type': 'application/json', authorization: `Bearer ${accessToken}` },
      // "An" followed by a lone continuation byte and a truncated three-byte sequence.
      body: Buffer.concat([
        Buffer.from('{"fullName":"An'),
        Buffer.from([0x80, 0xe1, 0xba]),
        Buffer.from('"}'),
      ]),
    });
    expect(response.status).toBe(400);
    expect(await response.json()).toEqual(refused(''));
  });

  it('keeps characters outside the basic plane, whose halves come in pairs', async () => {
    const { accessToken: token } = await svc.signIn(EMAILS.neverSignedIn);
    const name = 'Bình 𝔹 😀';
    const reply = await svc.api('PATCH', '/me', { token, body: { fullName: name } });
    expect(reply.status).toBe(200);
    expect((await svc.api('GET', '/me', { token })).body.data.fullName).toBe(name);
  });
});
