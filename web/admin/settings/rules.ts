// The settings forms' own rules: defaults, checks and the bodies they send.
import type { ApprovalSettings } from '../../core/contract/settings';

export interface ApprovalDraft {
  enabled: boolean;
  ageRuleEnabled: boolean;
  ageMin: string;
  ageMax: string;
  occupationRuleEnabled: boolean;
  allowedOccupations: string[];
  schoolRuleEnabled: boolean;
  allowedSchools: string[];
  eduEmailRuleEnabled: boolean;
}

export const DEFAULT_APPROVAL: ApprovalDraft = {
  enabled: false,
  ageRuleEnabled: true,
  ageMin: '18',
  ageMax: '25',
  occupationRuleEnabled: true,
  allowedOccupations: ['student'],
  schoolRuleEnabled: true,
  allowedSchools: [],
  eduEmailRuleEnabled: false,
};

export function draftOf(record: ApprovalSettings | null): ApprovalDraft {
  if (!record) return DEFAULT_APPROVAL;
  return {
    enabled: record.enabled,
    ageRuleEnabled: record.age_rule_enabled,
    ageMin: record.age_min === null ? '' : String(record.age_min),
    ageMax: record.age_max === null ? '' : String(record.age_max),
    occupationRuleEnabled: record.occupation_rule_enabled,
    allowedOccupations: record.allowed_occupations,
    schoolRuleEnabled: record.school_rule_enabled,
    allowedSchools: record.allowed_schools,
    eduEmailRuleEnabled: record.edu_email_rule_enabled,
  };
}

function ageProblem(text: string): string | undefined {
  const value = text.trim();
  if (value === '') return 'Vui lòng nhập độ tuổi';
  if (!/^-?\d+$/.test(value)) return 'Độ tuổi phải là số nguyên';
  const age = Number(value);
  if (age < 1 || age > 150) return 'Độ tuổi phải từ 1 đến 150';
  return undefined;
}

/** Messages per age field; the ages are checked only while both switches that use them are on. */
export function approvalProblems(d: ApprovalDraft): { ageMin?: string; ageMax?: string } {
  if (!d.enabled || !d.ageRuleEnabled) return {};
  const problems: { ageMin?: string; ageMax?: string } = {};
  const min = ageProblem(d.ageMin);
  const max = ageProblem(d.ageMax);
  if (min) problems.ageMin = min;
  if (max) problems.ageMax = max;
  const isInt = (t: string) => /^-?\d+$/.test(t.trim());
  if (!max && isInt(d.ageMin) && isInt(d.ageMax) && Number(d.ageMin) > Number(d.ageMax))
    problems.ageMax = 'Tuổi tối đa phải lớn hơn hoặc bằng tuổi tối thiểu';
  return problems;
}

/** The record to save. Ages that are blank or unusable while unchecked fall back to 18 and 25. */
export function approvalBody(d: ApprovalDraft) {
  const age = (text: string, fallback: number) => {
    const value = Number(text.trim());
    return text.trim() !== '' && Number.isInteger(value) && value >= 1 && value <= 150
      ? value
      : fallback;
  };
  let ageMin = age(d.ageMin, 18);
  let ageMax = age(d.ageMax, 25);
  // Unchecked ages may cross; the stored range never does.
  if (ageMin > ageMax) [ageMin, ageMax] = [ageMax, ageMin];
  return {
    enabled: d.enabled,
    ageRuleEnabled: d.ageRuleEnabled,
    ageMin,
    ageMax,
    occupationRuleEnabled: d.occupationRuleEnabled,
    allowedOccupations: d.allowedOccupations,
    schoolRuleEnabled: d.schoolRuleEnabled,
    allowedSchools: d.allowedSchools,
    eduEmailRuleEnabled: d.eduEmailRuleEnabled,
  };
}

/** Why a school name cannot be added, or null when it can; names compare trimmed. */
export function schoolAddProblem(list: readonly string[], text: string): string | null | 'empty' {
  const name = text.trim();
  if (name === '') return 'empty';
  return list.includes(name) ? `“${name}” đã có trong danh sách.` : null;
}

export function deviceLimitProblem(text: string): string | undefined {
  const value = text.trim();
  if (value === '') return 'Vui lòng nhập số thiết bị';
  if (!/^\d+$/.test(value) || Number(value) < 1 || Number(value) > 10)
    return 'Phải là số nguyên từ 1 đến 10';
  return undefined;
}

export const KNOWN_OCCUPATIONS = [
  { value: 'student', label: 'Học sinh / Sinh viên' },
  { value: 'employee', label: 'Người đi làm' },
];

/** The known occupations, then any other stored value, labelled with itself. */
export function occupationChoices(stored: readonly string[]) {
  const known = KNOWN_OCCUPATIONS.map((o) => o.value);
  return [
    ...KNOWN_OCCUPATIONS,
    ...stored.filter((v) => !known.includes(v)).map((v) => ({ value: v, label: v })),
  ];
}
