import { describe, expect, it } from 'vitest';
import {
  approvalBody,
  approvalProblems,
  DEFAULT_APPROVAL,
  deviceLimitProblem,
  draftOf,
  occupationChoices,
  schoolAddProblem,
} from './rules';

describe('approval rules form', () => {
  const on = { ...DEFAULT_APPROVAL, enabled: true, ageRuleEnabled: true };

  it.each([
    ['blank minimum', { ageMin: ' ' }, { ageMin: 'Vui lòng nhập độ tuổi' }],
    ['decimal', { ageMin: '18.5' }, { ageMin: 'Độ tuổi phải là số nguyên' }],
    ['zero', { ageMax: '0' }, { ageMax: 'Độ tuổi phải từ 1 đến 150' }],
    [
      '151 on both',
      { ageMin: '151', ageMax: '151' },
      { ageMin: 'Độ tuổi phải từ 1 đến 150', ageMax: 'Độ tuổi phải từ 1 đến 150' },
    ],
    [
      'minimum above maximum',
      { ageMin: '30', ageMax: '20' },
      { ageMax: 'Tuổi tối đa phải lớn hơn hoặc bằng tuổi tối thiểu' },
    ],
    ['equal bounds', { ageMin: '20', ageMax: '20' }, {}],
  ])('%s', (_, change, expected) => {
    expect(approvalProblems({ ...on, ...change })).toEqual(expected);
  });

  it('checks no ages while automatic approval or the age rule is off, and saves blanks as 18 and 25', () => {
    const off = { ...DEFAULT_APPROVAL, enabled: false, ageMin: '', ageMax: 'abc' };
    expect(approvalProblems(off)).toEqual({});
    expect(approvalProblems({ ...on, ageRuleEnabled: false, ageMin: '' })).toEqual({});
    expect(approvalBody(off)).toMatchObject({ ageMin: 18, ageMax: 25 });
    expect(approvalBody({ ...on, ageMin: ' 20 ', ageMax: '30' })).toMatchObject({
      ageMin: 20,
      ageMax: 30,
    });
  });

  it('shows the defaults without a record and keeps unknown stored occupations', () => {
    expect(draftOf(null)).toEqual(DEFAULT_APPROVAL);
    const draft = draftOf({
      enabled: true,
      age_rule_enabled: false,
      age_min: null,
      age_max: 40,
      occupation_rule_enabled: true,
      allowed_occupations: ['student', 'freelancer'],
      school_rule_enabled: false,
      allowed_schools: [],
      edu_email_rule_enabled: true,
      updated_at: '2026-03-01T00:00:00.000Z',
    });
    expect(draft).toMatchObject({ ageMin: '', ageMax: '40' });
    expect(occupationChoices(draft.allowedOccupations).map((c) => c.label)).toEqual([
      'Học sinh / Sinh viên',
      'Người đi làm',
      'freelancer',
    ]);
    expect(approvalBody(draft).allowedOccupations).toEqual(['student', 'freelancer']);
  });

  it.each([
    ['', 'empty'],
    ['  ', 'empty'],
    ['ĐH Mới', null],
    [' ĐH Bách khoa ', '“ĐH Bách khoa” đã có trong danh sách.'],
  ])('adding school %j → %s', (text, expected) => {
    expect(schoolAddProblem(['ĐH Bách khoa'], text)).toBe(expected);
  });
});

describe('device limit', () => {
  it.each([
    ['', 'Vui lòng nhập số thiết bị'],
    ['0', 'Phải là số nguyên từ 1 đến 10'],
    ['11', 'Phải là số nguyên từ 1 đến 10'],
    ['2.5', 'Phải là số nguyên từ 1 đến 10'],
    ['-1', 'Phải là số nguyên từ 1 đến 10'],
    [' 3 ', undefined],
    ['10', undefined],
  ])('%j → %s', (text, expected) => {
    expect(deviceLimitProblem(text)).toBe(expected);
  });
});
