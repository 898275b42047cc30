import { beforeAll, describe, expect, it } from 'vitest';
import { ageOn, passesApprovalRules } from '../src/auth/approval.js';
import type { Database } from '../src/store/database.js';
import { seedDatabase } from '../src/store/seed.js';
import type { ApprovalSettings, StudentProfile, User } from '../src/store/types.js';

const NOW = Date.parse('2026-03-02T08:00:00Z');
let db: Database;
beforeAll(async () => {
  db = await seedDatabase(NOW);
});

const ALL_OFF: ApprovalSettings = {
  enabled: true,
  ageRuleEnabled: false,
  ageMin: 18,
  ageMax: 25,
  occupationRuleEnabled: false,
  allowedOccupations: [],
  schoolRuleEnabled: false,
  allowedSchools: [],
  eduEmailRuleEnabled: false,
  updatedAt: NOW,
};

const user = (email: string) => ({ email }) as User;
const profile = (p: Partial<StudentProfile>): StudentProfile => ({
  userId: 'u',
  dob: null,
  occupation: null,
  institution: null,
  updatedAt: NOW,
  ...p,
});
const HUST = 'Trường Đại học Bách khoa Hà Nội';

describe('birthday arithmetic', () => {
  it.each([
    { dob: '2008-03-02', age: 18 },
    { dob: '2008-03-03', age: 17 },
    { dob: '2000-02-29', age: 26 },
    { dob: 'not a date', age: null },
  ])('$dob is $age on 2 March 2026', ({ dob, age }) => {
    expect(ageOn(dob, NOW)).toBe(age);
  });
});

describe('automatic approval rules', () => {
  it.each([
    {
      why: 'no settings at all',
      settings: undefined,
      email: 'a@gmail.com',
      p: undefined,
      ok: false,
    },
    {
      why: 'automatic approval off',
      settings: { ...ALL_OFF, enabled: false },
      email: 'a@gmail.com',
      p: undefined,
      ok: false,
    },
    { why: 'on without rules', settings: ALL_OFF, email: 'a@gmail.com', p: undefined, ok: true },
    {
      why: 'age rule, no birth date',
      settings: { ...ALL_OFF, ageRuleEnabled: true },
      email: 'a@gmail.com',
      p: profile({}),
      ok: false,
    },
    {
      why: 'age rule, 18 today',
      settings: { ...ALL_OFF, ageRuleEnabled: true },
      email: 'a@gmail.com',
      p: profile({ dob: '2008-03-02' }),
      ok: true,
    },
    {
      why: 'age rule, one day short of 18',
      settings: { ...ALL_OFF, ageRuleEnabled: true },
      email: 'a@gmail.com',
      p: profile({ dob: '2008-03-03' }),
      ok: false,
    },
    {
      why: 'age rule, 26',
      settings: { ...ALL_OFF, ageRuleEnabled: true },
      email: 'a@gmail.com',
      p: profile({ dob: '2000-01-01' }),
      ok: false,
    },
    {
      why: 'age rule with unset bounds uses 18–25',
      settings: { ...ALL_OFF, ageRuleEnabled: true, ageMin: null, ageMax: null },
      email: 'a@gmail.com',
      p: profile({ dob: '2001-01-01' }),
      ok: true,
    },
    {
      why: 'occupation listed',
      settings: { ...ALL_OFF, occupationRuleEnabled: true, allowedOccupations: ['student'] },
      email: 'a@gmail.com',
      p: profile({ occupation: 'student' }),
      ok: true,
    },
    {
      why: 'occupation not listed',
      settings: { ...ALL_OFF, occupationRuleEnabled: true, allowedOccupations: ['student'] },
      email: 'a@gmail.com',
      p: profile({ occupation: 'employee' }),
      ok: false,
    },
    {
      why: 'occupation rule with empty list is ignored',
      settings: { ...ALL_OFF, occupationRuleEnabled: true },
      email: 'a@gmail.com',
      p: undefined,
      ok: true,
    },
    {
      why: 'school listed, other case and spaces',
      settings: { ...ALL_OFF, schoolRuleEnabled: true, allowedSchools: [HUST] },
      email: 'a@gmail.com',
      p: profile({ occupation: 'student', institution: ` ${HUST.toUpperCase()} ` }),
      ok: true,
    },
    {
      why: 'school not listed',
      settings: { ...ALL_OFF, schoolRuleEnabled: true, allowedSchools: [HUST] },
      email: 'a@gmail.com',
      p: profile({ occupation: 'student', institution: 'Trường Đại học Vinh' }),
      ok: false,
    },
    {
      why: 'workplace is no school',
      settings: { ...ALL_OFF, schoolRuleEnabled: true, allowedSchools: [HUST] },
      email: 'a@gmail.com',
      p: profile({ occupation: 'employee', institution: HUST }),
      ok: false,
    },
    {
      why: 'academic e-mail, no school named',
      settings: { ...ALL_OFF, eduEmailRuleEnabled: true },
      email: 'an@sv.truong.edu.vn',
      p: undefined,
      ok: true,
    },
    {
      why: 'academic e-mail required, ordinary address',
      settings: { ...ALL_OFF, eduEmailRuleEnabled: true },
      email: 'an@gmail.com',
      p: undefined,
      ok: false,
    },
    {
      why: 'academic e-mail of the named school',
      settings: { ...ALL_OFF, eduEmailRuleEnabled: true },
      email: 'an.nv@sis.hust.edu.vn',
      p: profile({ occupation: 'student', institution: HUST }),
      ok: true,
    },
    {
      why: 'academic e-mail of another school',
      settings: { ...ALL_OFF, eduEmailRuleEnabled: true },
      email: 'an@ctu.edu.vn',
      p: profile({ occupation: 'student', institution: HUST }),
      ok: false,
    },
    {
      why: 'look-alike domain',
      settings: { ...ALL_OFF, eduEmailRuleEnabled: true },
      email: 'an@nothust.edu.vn',
      p: profile({ occupation: 'student', institution: HUST }),
      ok: false,
    },
    {
      why: 'named school outside the reference list',
      settings: { ...ALL_OFF, eduEmailRuleEnabled: true },
      email: 'an@abc.edu.vn',
      p: profile({ occupation: 'student', institution: 'Trường Tự Đặt' }),
      ok: false,
    },
  ])('$why → $ok', ({ settings, email, p, ok }) => {
    expect(passesApprovalRules(db, settings, user(email), p, NOW)).toBe(ok);
  });
});
