// Approval rules and the device limit: who may read and change them, and that registration and
// sign-in really follow what was saved.
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { DEMO_PASSWORD } from '../src/store/seed.js';
import { DEVICE, EMAILS, startService, type Service } from './harness.js';

const RULES = {
  enabled: true,
  ageRuleEnabled: true,
  ageMin: 18,
  ageMax: 25,
  occupationRuleEnabled: true,
  allowedOccupations: ['student'],
  schoolRuleEnabled: true,
  allowedSchools: [' Trường Đại học Bách khoa Hà Nội '],
  eduEmailRuleEnabled: false,
};

let svc: Service;

describe('who may read and change the settings', () => {
  const tokens: Record<string, string | undefined> = {};
  beforeAll(async () => {
    svc = await startService();
    tokens.platformAdmin = (await svc.signIn(EMAILS.admin)).accessToken;
    tokens.owner = (await svc.signIn(EMAILS.owner)).accessToken;
    tokens.teacher = (await svc.signIn(EMAILS.oneOrgTeacher)).accessToken;
    tokens.learner = (await svc.signIn(EMAILS.learner)).accessToken;
    tokens.nobody = undefined;
  });
  afterAll(() => svc.close());

  // Columns: platform admin, owner, teacher, learner, nobody.
  it.each([
    ['GET', '/settings/approval', undefined, [200, 200, 403, 403, 401]],
    ['PATCH', '/settings/approval', RULES, [200, 200, 403, 403, 401]],
    ['GET', '/admin/device-policy', undefined, [200, 403, 403, 403, 401]],
    ['PATCH', '/admin/device-policy', { maxConcurrentDevices: 10 }, [200, 403, 403, 403, 401]],
  ] as const)('%s %s', async (method, path, body, statuses) => {
    const got = [];
    for (const who of ['platformAdmin', 'owner', 'teacher', 'learner', 'nobody']) {
      const token = tokens[who];
      const reply = await svc.api(method, path, {
        ...(token ? { token } : {}),
        ...(body === undefined ? {} : { body }),
      });
      got.push(reply.status);
    }
    expect(got).toEqual(statuses);
  });
});

describe('approval settings', () => {
  let admin: string;
  beforeEach(async () => {
    svc = await startService();
    admin = (await svc.signIn(EMAILS.admin)).accessToken;
  });
  afterEach(() => svc.close());

  const save = (body: unknown, token = admin) =>
    svc.api('PATCH', '/settings/approval', { token, body });
  const read = (token = admin) => svc.api('GET', '/settings/approval', { token });

  it('reads nothing until saved, then the stored record in snake case, per organization', async () => {
    expect((await read()).body.data).toBeNull();
    const saved = await save(RULES);
    expect(saved.body.data).toMatchObject({
      enabled: true,
      age_min: 18,
      age_max: 25,
      allowed_schools: ['Trường Đại học Bách khoa Hà Nội'],
      edu_email_rule_enabled: false,
    });
    expect((await read()).body.data).toEqual(saved.body.data);
    // The owner works on their own organization's rules, not on the platform's.
    const owner = (await svc.signIn(EMAILS.owner)).accessToken;
    expect((await read(owner)).body.data).toBeNull();
  });

  it.each([
    ['a minimum above the maximum', { ageMin: 30, ageMax: 20 }],
    ['an age of 0', { ageMin: 0 }],
    ['an age of 151', { ageMax: 151 }],
    ['a fractional age', { ageMin: 18.5 }],
    ['an empty school name', { allowedSchools: ['  '] }],
  ])('refuses %s', async (_, change) => {
    const reply = await save({ ...RULES, ...change });
    expect(reply.status).toBe(400);
    expect((await read()).body.data).toBeNull();
  });

  it('approves a new account at verification only when it meets the saved rules', async () => {
    await save(RULES);
    let serial = 0;
    const cases: [Record<string, unknown>, string][] = [
      [
        {
          dob: '2005-06-01',
          occupation: 'student',
          institution: 'Trường Đại học Bách khoa Hà Nội',
        },
        'approved',
      ],
      [{ dob: '2005-06-01', occupation: 'student', institution: 'Trường khác' }, 'registered'],
      [
        {
          dob: '1990-06-01',
          occupation: 'student',
          institution: 'Trường Đại học Bách khoa Hà Nội',
        },
        'registered',
      ],
      [{ occupation: 'student', institution: 'Trường Đại học Bách khoa Hà Nội' }, 'registered'],
    ];
    for (const [profile, status] of cases) {
      const email = `tu.dong.${++serial}@gmail.com`;
      const registered = await svc.api('POST', '/auth/users', {
        body: { email, password: DEMO_PASSWORD, fullName: 'Ngô Minh', ...profile },
      });
      expect(registered.status).toBe(201);
      const otp = await svc.latestCode(email, 'verify-email');
      const verified = await svc.api('POST', '/auth/users/verify-email', { body: { email, otp } });
      expect([profile, verified.body.data.status]).toEqual([profile, status]);
    }

    await save({ ...RULES, enabled: false });
    const email = 'tat.tu.dong@gmail.com';
    await svc.api('POST', '/auth/users', {
      body: {
        email,
        password: DEMO_PASSWORD,
        fullName: 'Ngô Minh',
        dob: '2005-06-01',
        occupation: 'student',
        institution: 'Trường Đại học Bách khoa Hà Nội',
      },
    });
    const otp = await svc.latestCode(email, 'verify-email');
    const verified = await svc.api('POST', '/auth/users/verify-email', { body: { email, otp } });
    expect(verified.body.data.status).toBe('registered');
  });
});

describe('device limit', () => {
  let admin: string;
  beforeEach(async () => {
    svc = await startService();
    admin = (await svc.signIn(EMAILS.admin)).accessToken;
  });
  afterEach(() => svc.close());

  const setLimit = (maxConcurrentDevices: unknown) =>
    svc.api('PATCH', '/admin/device-policy', { token: admin, body: { maxConcurrentDevices } });

  async function signInOn(email: string, deviceId: string) {
    await svc.api('POST', '/auth/sessions', {
      body: { email, password: DEMO_PASSWORD, ...DEVICE, deviceId },
    });
    const otp = await svc.latestCode(email);
    const done = await svc.api('POST', '/auth/sessions/verify-otp', {
      body: { email, otp, ...DEVICE, deviceId },
    });
    expect(done.status).toBe(200);
    return done.body.data.accessToken as string;
  }
  async function signInOnEach(email: string, deviceIds: string[]) {
    const tokens = [];
    for (const deviceId of deviceIds) tokens.push(await signInOn(email, deviceId));
    return tokens;
  }
  const alive = async (token: string) => (await svc.api('GET', '/me', { token })).status === 200;

  it('reads 1 until saved and refuses values outside 1 to 10', async () => {
    expect((await svc.api('GET', '/admin/device-policy', { token: admin })).body.data).toEqual({
      maxConcurrentDevices: 1,
    });
    for (const bad of [0, 11, 2.5, '3']) expect((await setLimit(bad)).status).toBe(400);
    expect((await setLimit(3)).body.data).toEqual({ maxConcurrentDevices: 3 });
    expect((await svc.api('GET', '/admin/device-policy', { token: admin })).body.data).toEqual({
      maxConcurrentDevices: 3,
    });
  });

  it('signs the oldest device out when a learner signs in on one device too many', async () => {
    await setLimit(2);
    svc.clock.advance(1);
    const first = await signInOn(EMAILS.learner, 'thiet-bi-1');
    svc.clock.advance(1);
    const second = await signInOn(EMAILS.learner, 'thiet-bi-2');
    svc.clock.advance(1);
    // The same device again takes no new place.
    const secondAgain = await signInOn(EMAILS.learner, 'thiet-bi-2');
    expect([await alive(first), await alive(second), await alive(secondAgain)]).toEqual([
      true,
      true,
      true,
    ]);
    svc.clock.advance(1);
    const third = await signInOn(EMAILS.learner, 'thiet-bi-3');
    expect([await alive(first), await alive(second), await alive(third)]).toEqual([
      false,
      true,
      true,
    ]);
  });

  it('leaves staff and a fresh service without a saved limit unlimited', async () => {
    const before = await signInOnEach(EMAILS.learner, ['a', 'b', 'c']);
    await setLimit(1);
    const teacher = await signInOnEach(EMAILS.oneOrgTeacher, ['a', 'b']);
    expect(await Promise.all([...before, ...teacher].map(alive))).toEqual([
      true,
      true,
      true,
      true,
      true,
    ]);
    const last = await signInOn(EMAILS.learner, 'd');
    expect(await Promise.all([...before, last].map(alive))).toEqual([false, false, false, true]);
  });
});
